#include "model/sounds/NumberAnnouncer.h"

#include "model/record/Telemetry.h"
#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"
#include "support/TempWorkDir.h"
#include "support/VoiceTableFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* NumbersPath = "numbers.jsn";

class NumberAnnouncerTest : public TempWorkDir
{
protected:
    void load(const std::string& json)
    {
        writeFile(NumbersPath, json);
        ASSERT_EQ(loadNumbersFile(tables.get(), NumbersPath), ResultOk) << tables->errorLine;
    }

    // The files said for the value, joined by spaces.
    std::string say(int32_t value, uint8_t decimals, const char* label, const char* unit)
    {
        TelemetrySample item;
        std::strcpy(item.item.label, label);
        std::strcpy(item.item.unit, unit);
        item.values.value = value;
        item.item.decimals = decimals;
        VoiceFileList out;
        announceNumber(*tables, item, out);
        std::string text;
        for (const AudioFileName& file : out) {
            text += (text.empty() ? "" : " ") + std::string(file.name);
        }
        return text;
    }

    std::unique_ptr<NumberVoiceTables> tables = std::make_unique<NumberVoiceTables>();
};

TEST_F(NumberAnnouncerTest, ExampleLanguage)
{
    load(exampleNumbersJsn());
    struct Case
    {
        int32_t value;
        uint8_t decimals;
        const char* label;
        const char* unit;
        const char* said;
    };
    const Case cases[] = {
        {1234, 0, "Alt", "m",
         "Alt.wav 1.wav thousand.wav 2.wav hundred.wav 30.wav 4.wav meters.wav"},
        {-1205, 2, "VOLTAGE", "V", "volt.wav minus.wav 12.wav point.wav 0.wav 5.wav pause.wav"},
        {0, 0, "Alt", "m", "Alt.wav 0.wav meters.wav"},
        {5, 1, "Alt", "m", "Alt.wav 0.wav point.wav 5.wav meters.wav"},
        // The third decimal is cut, not rounded; no leading zero for .30.
        {12345, 3, "", "", "12.wav point.wav 30.wav 4.wav pause.wav"},
        {12305, 3, "", "", "12.wav point.wav 30.wav pause.wav"},
        {1250, 2, "", "", "12.wav point.wav 50.wav pause.wav"},
        {1200, 2, "", "", "12.wav pause.wav"},
        {9999, 0, "", "m", "9.wav thousand.wav 9.wav hundred.wav 90.wav 9.wav meters.wav"},
        // A label of nine bytes without an entry is not said.
        {7, 0, "LongLabel", "m", "7.wav meters.wav"},
        // No range for a part: that part and the ones after it are not said.
        {123456, 0, "Speed", "", "Speed.wav pause.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(say(c.value, c.decimals, c.label, c.unit), c.said) << c.value;
    }
}

TEST_F(NumberAnnouncerTest, LinkingWordsAndUnitForms)
{
    load(R"([{"Type":0,"Groups":"M4312D1","U":"und.wav","Silence":"s.wav","Decimal-Mark":"pt.wav"},
      {"Type":1,"From":1,"To":9,"Minus":9,"File":"d.wav","Gender":"11"},
      {"Type":1,"From":20,"To":29,"Minus":20,"File":"20.wav","Gender":"11","Opt":"U"},
      {"Type":1,"From":0,"To":0,"File":"0.wav","Gender":"11","Opt":"C"},
      {"Type":1,"From":0,"To":0,"File":"zero.wav","Gender":"11"},
      {"Type":3,"From":1,"To":1,"Unit":"m","File":"metr.wav","Opt":"C","Gender":"11"},
      {"Type":3,"From":2,"To":4,"Unit":"m","File":"metry.wav","Opt":"C","Gender":"11"},
      {"Type":3,"From":0,"To":99999,"Unit":"m","File":"metru.wav","Opt":"F","Gender":"11"},
      {"Type":3,"From":0,"To":99999,"Unit":"km","File":"km.wav","Opt":"CV","Gender":"1"},
      {"Type":3,"From":0,"To":9,"Unit":"A","File":"amp.wav","Gender":"100"}])");
    struct Case
    {
        int32_t value;
        uint8_t decimals;
        const char* unit;
        const char* said;
    };
    const Case cases[] = {
        {21, 0, "", "d.wav und.wav 20.wav s.wav"},
        {20, 0, "", "20.wav s.wav"}, // a link after the last part is dropped
        {2, 0, "M", "d.wav metry.wav"},
        {1, 0, "m", "d.wav metr.wav"},
        {25, 1, "m", "d.wav pt.wav d.wav metru.wav"}, // "F" allows decimals
        {0, 0, "m", "0.wav s.wav"},                   // every form of m rejected
        {5, 1, "", "zero.wav pt.wav d.wav s.wav"},    // the "C" zero is skipped
        {2, 1, "km", "zero.wav pt.wav d.wav km.wav"}, // the "V" fallback
        {3, 0, "A", "amp.wav"},                       // no range of its gender
    };
    for (const Case& c : cases) {
        EXPECT_EQ(say(c.value, c.decimals, "", c.unit), c.said) << c.value << " " << c.unit;
    }
}

// Hostile voice tables and values: a range that takes off one unit per
// step, and the one value without a positive counterpart.
TEST_F(NumberAnnouncerTest, HostileRangeIsCutAndTheLowestValueIsSaid)
{
    load(R"([{"Type":0,"Groups":"M4321D21","Minus-Mark":"minus.wav","Decimal-Mark":"point.wav"},
      {"Type":1,"From":1,"To":2147483647,"Minus":1,"File":"tick.wav","Gender":"111"}])");
    // The part ends when the work list (16 files) is full, not after two
    // billion steps.
    std::string ticks;
    for (int i = 0; i < 16; ++i)
        ticks += " tick.wav";
    EXPECT_EQ(" " + say(9999, 0, "", ""), ticks);
    // Ten digits: no group of the pattern says them, but the part ends all
    // the same once the work list is full.
    EXPECT_EQ(say(2000000000, 0, "", ""), "");
    EXPECT_EQ(tables->parts.count(), NumberVoiceTables::PartCapacity);

    load(exampleNumbersJsn());
    EXPECT_EQ(say(INT32_MIN, 0, "", ""), "minus.wav pause.wav"); // no range that large
}

TEST_F(NumberAnnouncerTest, UnloadedTablesSayNothing)
{
    writeFile(NumbersPath, "[{\"Type\":0}]");
    EXPECT_EQ(loadNumbersFile(tables.get(), NumbersPath), ResultOpenFailed);
    TelemetrySample item;
    item.values.value = 7;
    VoiceFileList out;
    out.append(AudioFileName{"old.wav"});
    EXPECT_EQ(announceNumber(*tables, item, out), ResultDeviceFailure);
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
