/*
 * Checks how a table of physical controls loads its calibration from Calib.jsn, applies it to raw
 * readings and saves it again. Tests write the file into the fixture's work folder, load or save
 * through the table, then look at the table fields or the file text. Control ids count from 1
 * while the table index counts from 0, so id 5 is controls[4]. A load that fails must leave the
 * table as it was, and a failed save must leave the old file.
 */
#include "model/system/PhysicalControls.h"
#include "platform/ResultCode.h"

#include "support/FileSizeLimit.h"
#include "support/TempWorkDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string builtinCalibration()
{
    std::ifstream in(std::string(RCE_RESOURCES_DIR) + "/Calib.jsn");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the expected file from the table itself, so the save test compares each entry without a
// fixed copy of the whole text.
std::string calibrationText(const PhysicalControlTable& table)
{
    std::string text = "[";
    for (const PhysicalControl& control : table.controls) {
        // The text holds only "[" before the first entry, so a longer text means a comma is due.
        if (text.size() > 1) {
            text += ",";
        }
        text += "{\"control-Id\":" + std::to_string(control.id) +
                ",\"Min\":" + std::to_string(control.calMin) +
                ",\"Max\":" + std::to_string(control.calMax) +
                ",\"Center\":" + std::to_string(control.calCenter) + "}";
    }
    return text + "]";
}

class CalibrationTest : public TempWorkDir
{
protected:
    PhysicalControlTable table;
};

} // namespace

TEST_F(CalibrationTest, BuiltinCalibrationGivesTheStatedValues)
{
    writeFile("Calib.jsn", builtinCalibration());
    ASSERT_EQ(table.loadCalibration(), ResultOk);

    struct Case
    {
        int index;
        int16_t raw;
        int16_t value;
    };
    // The mapping is not a plain scaling: control 4 has its centre at 7, yet raw 300 still reads
    // 0.
    const Case cases[] = {
        {0, 2028, 2000}, {1, -5000, -4000}, {2, 1980, 2000}, {3, -3960, -4000},
        {4, 1201, 2000}, {4, 300, 0},       {5, -400, 0},    {5, -695, -2000},
        {6, 3960, 4000}, {7, 631, 2000},    {7, 345, -2000}, {7, 488, 0},
    };
    for (const Case& c : cases) {
        PhysicalControl& control = table.controls[c.index];
        control.update(c.raw, false);
        EXPECT_EQ(control.value, c.value) << control.name << " raw " << c.raw;
    }
    EXPECT_EQ(table.controls[4].calMin, -1980);
    EXPECT_EQ(table.controls[4].calMax, 1995);
    EXPECT_EQ(table.controls[4].calCenter, 7);
    EXPECT_EQ(table.controls[19].calMin, -4000);
}

TEST_F(CalibrationTest, SaveWritesTheCompactArrayOfAllEntries)
{
    table.setCalibrationById(5, -1980, 1995, 7);
    ASSERT_EQ(table.saveCalibration(), ResultOk);
    const std::string text = readFile("Calib.jsn");
    EXPECT_EQ(text, calibrationText(table));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        text.rfind("[{\"control-Id\":1,\"Min\":-4000,\"Max\":4000,\"Center\":0},{\"control-Id\":2,",
                   0),
        0u);
    EXPECT_EQ(text.back(), ']');
    EXPECT_NE(text.find("{\"control-Id\":5,\"Min\":-1980,\"Max\":1995,\"Center\":7}"),
              std::string::npos);
    EXPECT_NE(text.find("{\"control-Id\":26,"), std::string::npos);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file is left";

    PhysicalControlTable reloaded;
    ASSERT_EQ(reloaded.loadCalibration(), ResultOk);
    EXPECT_EQ(reloaded.controls[4].calCenter, 7);
}

TEST_F(CalibrationTest, IgnoresAbsentControlsAndIncompleteEntries)
{
    // Unusable entries are skipped while the load still succeeds: ids 21 and 22, an entry without
    // Center, id 0, and elements that are no objects. Keys match in any letter case, as the entry
    // for id 2 shows.
    writeFile("Calib.jsn", "[{\"control-Id\":21,\"Min\":1,\"Max\":2,\"Center\":3},"
                           "{\"control-Id\":22,\"Min\":1,\"Max\":2,\"Center\":3},"
                           "{\"control-Id\":1,\"Min\":-10,\"Max\":10},"
                           "{\"control-Id\":0,\"Min\":-10,\"Max\":10,\"Center\":0},"
                           "{\"CONTROL-ID\":2,\"min\":-100000,\"MAX\":100,\"center\":5},"
                           "7, \"text\"]");
    ASSERT_EQ(table.loadCalibration(), ResultOk);
    EXPECT_EQ(table.controls[20].calMin, -4000);
    EXPECT_EQ(table.controls[21].calMin, -4000);
    EXPECT_EQ(table.controls[0].calMin, -4000);
    EXPECT_EQ(table.controls[1].calMin, -32768); // clamped to the field
    EXPECT_EQ(table.controls[1].calCenter, 5);
}

TEST_F(CalibrationTest, BrokenOrMissingFileReportsAndKeepsTheCalibration)
{
    // The second and third texts begin with a complete entry for id 1, so they would show a loader
    // that applies entries before the whole text has parsed.
    const char* broken[] = {
        "",
        "[{\"control-Id\":1,\"Min\":-10,\"Max\":10,\"Center\":0},",
        "[{\"control-Id\":1,\"Min\":-10,\"Max\":10,\"Center\":0}, {\"control-Id\" 2}]",
        "[{\"control-Id\":1,\"Min\":1.5}]",
        "\x01\x02\xff",
    };
    EXPECT_EQ(table.loadCalibration(), ResultConfigOpenFailed); // missing
    for (const char* text : broken) {
        writeFile("Calib.jsn", text);
        EXPECT_EQ(table.loadCalibration(), ResultConfigOpenFailed) << text;
        EXPECT_EQ(table.controls[0].calMin, -4000) << text;
    }
}

TEST_F(CalibrationTest, FailedSaveKeepsTheOldFile)
{
    writeFile("Calib.jsn", "[]");
    // The limit must come after the "[]" file is written, or that write would fail too.
    const FileSizeLimit full(0); // every write fails
    EXPECT_EQ(table.saveCalibration(), ResultConfigSaveFailed);
    EXPECT_EQ(readFile("Calib.jsn"), "[]");
}
