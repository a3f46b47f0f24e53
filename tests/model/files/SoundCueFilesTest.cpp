/*
 * Loads and writes the cue lists that are kept as JSON files, and checks both the cues in memory
 * and the text on disk. A missing file is created from the built-in cues; a file that can't be
 * accepted is first kept as a .bak copy and then replaced the same way. A valid file is read with
 * its values clamped and its cues sorted, and stays on disk as it was. The tests mostly go through
 * loadSoundCues(), with the fixture turning cues into short texts for comparison. The last test
 * loads four lists at once into the shared settings.
 */
#include "model/files/SoundCueFiles.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"
#include "support/FileSizeLimit.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* CueFile = "./TimerB1.jsn";

// The default cue file as the writer produces it.
const std::string DefaultFileText = R"([{"Time":-60,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-50,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-40,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-30,"Type":1,"Freq":4000,"Cnt":3,"Length":200},)"
                                    R"({"Time":-20,"Type":1,"Freq":4000,"Cnt":2,"Length":200},)"
                                    R"({"Time":-10,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-9,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-8,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-7,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-6,"Type":1,"Freq":4000,"Cnt":1,"Length":200},)"
                                    R"({"Time":-5,"Type":1,"Freq":5500,"Cnt":1,"Length":200},)"
                                    R"({"Time":-4,"Type":1,"Freq":5500,"Cnt":1,"Length":200},)"
                                    R"({"Time":-3,"Type":1,"Freq":5500,"Cnt":1,"Length":200},)"
                                    R"({"Time":-2,"Type":1,"Freq":5500,"Cnt":1,"Length":200},)"
                                    R"({"Time":-1,"Type":1,"Freq":5500,"Cnt":1,"Length":200},)"
                                    R"({"Time":0,"Type":1,"Freq":5500,"Cnt":1,"Length":1000}])";

// Holds the list that a test fills and turns cues into text, so that a whole list can be compared
// with one string.
class SoundCueFilesTest : public TempWorkDir
{
protected:
    // The cue's fields as one comparable text.
    static std::string describe(const SoundCue& cue)
    {
        // Example: a beep at -30 with frequency 4000, length 200 and count 3 becomes "-30 t1 v0
        // 4000/200x3".
        std::string text = std::to_string(cue.key) + " t" + std::to_string(cue.cueType) + " v" +
                           std::to_string(cue.vibration);
        // The cue type decides which member of data is meaningful: a file name here, a beep
        // otherwise.
        if (cue.cueType == SoundCue::TypeFile) {
            return text + " " + std::string(cue.data.file);
        }
        const SoundCue::Beep beep = cue.data.beep;
        return text + " " + std::to_string(beep.frequency) + "/" + std::to_string(beep.length) +
               "x" + std::to_string(beep.count);
    }
    // Writes the text as the cue file, loads it into cues and returns the descriptions joined by
    // ", ". A result of 0 doesn't prove that the text was accepted, since a rejected file is
    // replaced by the defaults and also gives 0; callers must compare the cues or the file.
    std::string load(const std::string& fileText)
    {
        writeFile(CueFile, fileText);
        EXPECT_EQ(loadSoundCues(CueFile, &cues), 0);
        std::string all;
        for (const SoundCue& cue : cues) {
            all += (all.empty() ? "" : ", ") + describe(cue);
        }
        return all;
    }

    Config::CueList cues;
};

TEST_F(SoundCueFilesTest, MissingFileIsRecreatedWithTheDefaults)
{
    EXPECT_EQ(loadSoundCues(CueFile, &cues), 0);
    // Stops the test here on a wrong count, because fixed indexes up to 15 are read below.
    ASSERT_EQ(cues.count(), BuiltinCueCount);
    EXPECT_TRUE(cues.isSorted());
    EXPECT_EQ(describe(cues[0]), "-60 t1 v0 4000/200x1");
    EXPECT_EQ(describe(cues[3]), "-30 t1 v0 4000/200x3");
    EXPECT_EQ(describe(cues[15]), "0 t1 v0 5500/1000x1");
    EXPECT_EQ(readFile(CueFile), DefaultFileText);
    EXPECT_EQ(readFile("TimerB1.jsn.bak"), "");

    // The second load starts from the file that the first one has just created.
    Config::CueList again;
    EXPECT_EQ(loadSoundCues(CueFile, &again), 0);
    EXPECT_EQ(again.count(), BuiltinCueCount);
}

TEST_F(SoundCueFilesTest, DefaultsThatCannotBeWrittenAreReportedAndKept)
{
    {
        // The limit lasts to the end of this block, so the checks after it run without it.
        const FileSizeLimit full(0); // every write fails
        EXPECT_EQ(loadSoundCues(CueFile, &cues), ResultConfigSaveFailed);
    }
    // The error concerns the file alone: the caller still gets a usable list of defaults.
    EXPECT_EQ(cues.count(), BuiltinCueCount);
    EXPECT_FALSE(std::filesystem::exists("TimerB1.jsn"));
}

TEST_F(SoundCueFilesTest, PartialFileGivesExactlyItsCues)
{
    // The fields left out take 3000, 1 and 100 for frequency, count and length. The built-in cues
    // are not merged in, and the file is not rewritten with the completed values.
    const std::string text = R"([{"Time": 5, "Type": 1}])";
    EXPECT_EQ(load(text), "5 t1 v0 3000/100x1");
    EXPECT_EQ(readFile(CueFile), text);
}

TEST_F(SoundCueFilesTest, ValuesAreClampedAndCuesSorted)
{
    // Times are limited to -32768..32767, and the other values are clamped too: frequency 100
    // becomes 200 and 9000 becomes 8000, count 0 becomes 1 and 11 becomes 10, length 9000 becomes
    // 8000 and 5 becomes 10, vibration 12 becomes 8. Type 5 is lowered to 2, the file type, but
    // the cue with type 0 is dropped, so four entries give three cues.
    EXPECT_EQ(load(R"([{"Time":40000,"Type":1,"Freq":100,"Cnt":0,"Length":9000,"Vib":12},)"
                   R"({"Time":-3,"Type":5,"File":"bell.wav","Vib":2},)"
                   R"({"Time":7,"Type":0},)"
                   R"({"Time":-40000,"Type":1,"Freq":9000,"Cnt":11,"Length":5}])"),
              "-32768 t1 v0 8000/10x10, -3 t2 v2 bell.wav, 32767 t1 v8 200/8000x1");
}

TEST_F(SoundCueFilesTest, InvalidFileIsKeptAsBackupAndReplaced)
{
    // One bad entry is enough to reject the whole file, even next to a good one. The cases are a
    // file name of 20 characters, missing members, entries that are not objects, a root that is
    // not an array, an array without its end, and no text at all.
    const char* invalid[] = {
        R"([{"Time":3,"Type":2,"File":"twenty_characters.wa"}])",
        R"([{"Time":3,"Type":2}])",
        R"([{"Type":1}])",
        R"([{"Time":1}])",
        R"([{"Time":1,"Type":1}, 5])",
        R"([[{"Time":1,"Type":1}]])",
        R"({"Time":1,"Type":1})",
        R"("text")",
        R"([{"Time":1,"Type":1})",
        "",
    };
    for (const char* text : invalid) {
        Config::CueList list;
        // Overwrites the defaults that the previous round left in the cue file.
        writeFile(CueFile, text);
        EXPECT_EQ(loadSoundCues(CueFile, &list), 0);
        EXPECT_EQ(list.count(), BuiltinCueCount) << text;
        EXPECT_EQ(readFile(CueFile), DefaultFileText) << text;
        // The backup holds the text rejected last, so an older backup has been replaced.
        EXPECT_EQ(readFile("TimerB1.jsn.bak"), text) << text;
    }
}

TEST_F(SoundCueFilesTest, FullListKeepsTheCuesReadSoFar)
{
    std::string text = "[";
    // The times fall from 100, so the three entries too many are the ones with the lowest times.
    for (int i = 0; i < Config::CueListMaximum + 3; ++i) {
        text +=
            (i ? "," : "") + std::string(R"({"Type":1,"Time":)") + std::to_string(100 - i) + "}";
    }
    text += "]";
    load(text);
    EXPECT_EQ(cues.count(), Config::CueListMaximum);
    // The first entries of the file are kept, not the lowest times. Sorting then puts the last one
    // kept in front, at 100 - (maximum - 1).
    EXPECT_EQ(int{cues[0].key}, 100 - Config::CueListMaximum + 1);
    EXPECT_EQ(readFile(CueFile), text);
}

TEST_F(SoundCueFilesTest, WriterFormat)
{
    SoundCue beep;
    beep.cueType = SoundCue::TypeBeep;
    beep.key = -1;
    // The expected text below has no member for this value.
    beep.vibration = 4;
    SoundCue file;
    file.cueType = SoundCue::TypeFile;
    file.key = 3;
    std::memcpy(file.data.file, "fourteen_bytes", 14);
    // The end mark at index 14 means that the name field must have room for at least 15 bytes.
    file.data.file[14] = '\0';
    cues.append(beep);
    cues.append(file);
    EXPECT_EQ(writeSoundCues("./out.jsn", cues), 0);
    EXPECT_EQ(readFile("out.jsn"), R"([{"Time":-1,"Type":1,"Freq":3000,"Cnt":1,"Length":100},)"
                                   R"({"Time":3,"Type":2,"File":"fourteen_bytes"}])");

    // Creating a file inside "folder" makes that name a folder, which can't be written as a cue
    // file.
    writeFile("folder/x", "");
    EXPECT_EQ(writeSoundCues("./folder", cues), 18);
}

TEST_F(SoundCueFilesTest, SettingsLoadTheFourCueLists)
{
    // This is the one list with a file of its own; the other three start without one and get the
    // defaults.
    writeFile("TimerV.jsn", R"([{"Time":2,"Type":2,"File":"two.wav"}])");
    Config& config = appConfig();
    loadTimerCueLists(config);
    EXPECT_EQ(config.timerB1.count(), BuiltinCueCount);
    EXPECT_EQ(config.timerB2.count(), BuiltinCueCount);
    EXPECT_EQ(config.timerV2.count(), BuiltinCueCount);
    ASSERT_EQ(config.timerV.count(), 1);
    EXPECT_EQ(describe(config.timerV[0]), "2 t2 v0 two.wav");
    EXPECT_EQ(readFile("TimerB2.jsn"), DefaultFileText);
    // These lists belong to the shared settings and not to the fixture, so they are emptied for
    // the tests that follow.
    for (Config::CueList* list :
         {&config.timerB1, &config.timerB2, &config.timerV, &config.timerV2}) {
        list->clear();
    }
}

} // namespace
