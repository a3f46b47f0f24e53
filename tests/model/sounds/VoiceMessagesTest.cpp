/*
 * Writes a message file into a temporary working folder and checks which sound cue
 * findVoiceMessage makes of it for a class and an id. The fixture sets the language code to "en"
 * and marks the tables as loaded, because the lookup depends on both. A result of 0 only means
 * that the search went through; whether a sound was found shows in the cue itself.
 */
#include "model/sounds/VoiceMessages.h"
#include "model/files/SoundCueFiles.h"
#include "model/system/Config.h"
#include "platform/NumberVoiceTables.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The folder name has to match the language code that SetUp stores, or the lookup finds no file.
constexpr const char* MessageFile = "Voice/en/msg.jsn";

class VoiceMessagesTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        // The configuration is shared by the whole test program, so TearDown needs this copy to
        // put the code back.
        std::memcpy(savedCode, appConfig().languageCode, sizeof savedCode);
        std::strcpy(appConfig().languageCode, "en");
        tables.loaded = 1;
    }
    void TearDown() override
    {
        std::memcpy(appConfig().languageCode, savedCode, sizeof savedCode);
        TempWorkDir::TearDown();
    }

    // Looks the alert up in the file; answers the result and the cue found.
    int find(const std::string& fileText, int32_t messageClass, int32_t id)
    {
        writeFile(MessageFile, fileText);
        cue = SoundCue();
        cue.key = 77; // marks the cue as the caller prepared it
        return findVoiceMessage(&tables, messageClass, id, &cue);
    }

    NumberVoiceTables tables;
    SoundCue cue;
    char savedCode[sizeof Config::languageCode];
};

// The order matters: class 1 has two entries with ID 0 and two with ID 6, so the tests can tell a
// merge from a first match.
const std::string Messages = R"([{"Class":1,"ID":0,"Type":1,"Freq":1000},)"
                             R"({"Class":1,"ID":0,"Type":1,"Cnt":3},)"
                             R"({"Class":1,"ID":5,"Type":0},)"
                             R"({"Class":1,"ID":6,"Type":2,"File":"six.wav","Vib":12},)"
                             R"({"Class":2,"ID":6,"Type":1,"Freq":100,"Cnt":0,"Length":20000},)"
                             R"({"Class":1,"ID":6,"Type":2,"File":"later.wav"}])";

TEST_F(VoiceMessagesTest, ExactEntryWithASoundEndsTheSearch)
{
    ASSERT_EQ(find(Messages, 1, 6), 0);
    EXPECT_EQ(int{cue.cueType}, SoundCue::TypeFile);
    EXPECT_STREQ(cue.data.file, "six.wav");
    // The entry asks for a vibration of 12, which is limited to 8.
    EXPECT_EQ(cue.vibration, 8);
}

TEST_F(VoiceMessagesTest, ClassDefaultMergesItsEntries)
{
    ASSERT_EQ(find(Messages, 1, 5), 0); // the exact entry has type 0
    EXPECT_EQ(int{cue.cueType}, SoundCue::TypeBeep);
    // The first ID 0 entry gives the frequency and the second the count of 3; neither has a
    // length, so it is 100.
    const SoundCue::Beep beep = cue.data.beep;
    EXPECT_EQ(beep.frequency, 1000);
    EXPECT_EQ(beep.count, 3);
    EXPECT_EQ(beep.length, 100);
    EXPECT_EQ(int{cue.key}, -1);
}

TEST_F(VoiceMessagesTest, ValuesAreClamped)
{
    ASSERT_EQ(find(Messages, 2, 6), 0);
    const SoundCue::Beep beep = cue.data.beep;
    EXPECT_EQ(beep.frequency, 200);
    EXPECT_EQ(beep.count, 1);
    EXPECT_EQ(beep.length, 8000);
}

TEST_F(VoiceMessagesTest, SearchingIdZeroTakesTheFirstDefaultEntry)
{
    // For id 0 the first entry is already the exact match, so the second one with its count of 3
    // is not merged and the count is 1.
    ASSERT_EQ(find(Messages, 1, 0), 0);
    const SoundCue::Beep beep = cue.data.beep;
    EXPECT_EQ(beep.frequency, 1000);
    EXPECT_EQ(beep.count, 1);
}

TEST_F(VoiceMessagesTest, OtherClassesLeaveTheCueAsPrepared)
{
    // No entry has class 3, yet the result is 0; a caller must look at the cue type to learn that
    // there is no sound.
    ASSERT_EQ(find(Messages, 3, 6), 0);
    EXPECT_EQ(int{cue.cueType}, SoundCue::TypeNone);
    EXPECT_EQ(int{cue.key}, 77);
}

TEST_F(VoiceMessagesTest, Failures)
{
    struct Case
    {
        const char* text;
        int32_t id;
        int result;
    };
    // The entry without a class fails the search when it is reached, but not in the second case,
    // where the match comes before it. The last file name has 15 characters and is refused.
    const Case cases[] = {
        {R"([{"ID":6,"Type":1}])", 6, 5},
        {R"([{"Class":1,"ID":6,"Type":2,"File":"s.wav"},{"ID":1}])", 6, 0},
        {R"([{"Class":1,"ID":6,"Type":5}])", 6, 5},
        {R"([{"Class":1,"ID":6}])", 6, 5},
        {R"([{"Class":1,"ID":6,"Type":2,"File":"fifteen_chars__"}])", 6, 5},
        {R"([{"Class":1,)", 6, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.text, 1, c.id), c.result) << c.text;
        if (c.result != 0) {
            EXPECT_EQ(int{cue.key}, 77) << c.text;
        }
    }
}

TEST_F(VoiceMessagesTest, NeedsLoadedTablesAndTheFile)
{
    tables.loaded = 0;
    EXPECT_EQ(find(Messages, 1, 6), 2);
    EXPECT_EQ(findVoiceMessage(nullptr, 1, 6, &cue), 2);
    tables.loaded = 1;
    // No file was written for "de", so the tables are accepted and the lookup ends with 5 instead
    // of 2.
    std::strcpy(appConfig().languageCode, "de");
    EXPECT_EQ(findVoiceMessage(&tables, 1, 6, &cue), 5);
    std::strcpy(appConfig().languageCode, "..");
    EXPECT_EQ(findVoiceMessage(&tables, 1, 6, &cue), 5);
}

TEST(ReadMessageCue, WithoutTargetFails)
{
    JsonValue value;
    value.setObject();
    int result = 0;
    EXPECT_FALSE(readMessageCue(&value, &result, nullptr));
    EXPECT_EQ(result, 5);
    // A value that is not an object is passed over before the target is needed, so the null cue
    // does no harm here.
    JsonValue number;
    number.setInt(3);
    result = 0;
    EXPECT_TRUE(readMessageCue(&number, &result, nullptr));
    EXPECT_EQ(result, 0);
}

} // namespace
