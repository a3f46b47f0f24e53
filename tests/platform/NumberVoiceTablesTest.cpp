/*
 * Checks how a JSON file of number recordings becomes sorted lookup tables, and how a load fails.
 * Each load goes through a real file: the fixture writes the text under the temporary work folder,
 * then calls the loader with the folder name. The loader fills the fixture's one table object, so
 * a test that loads twice also shows what the second load clears or leaves behind. Results are
 * read straight from the table's fields, with loaded and errorLine telling success and the place
 * of a failure. The last tests use a filled table to translate labels in place.
 */
#include "support/TempWorkDir.h"

#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* NumbersPath = "Voice/cz/numbers.jsn";

// Covers the loader's tolerance as well as its sorting: a // comment inside the JSON, an object
// without a type, and a last object whose keys differ in case. The ranges start at 20, 1 and 0 in
// mixed order and the units are out of order too, so entries left in file order would fail the
// index checks.
const char* const SampleNumbers = R"([
  // settings
  {"Type":0,"Minus-Mark":"minus.wav","Silence":"sil.wav","Decimal-Mark":"point.wav",
   "Groups":"TH1","T":"thous.wav","H":"hund.wav","U":"and.wav","A":"a.wav","B":"b.wav"},
  {"Type":1,"From":20,"To":99,"Minus":10,"Group":2,"File":"20.wav","Gender":"111","Opt":"AB"},
  {"Type":1,"From":0,"To":0,"File":"0.wav","Gender":"1"},
  {"Type":1,"From":1,"To":1,"Minus":1,"File":"1.wav","Gender":"100","Opt":"TOOLONG"},
  {"Type":3,"From":5,"To":99,"File":"metru.wav","Unit":"m"},
  {"Type":3,"From":1,"To":1,"File":"metr.wav","Unit":"m","Gender":"010"},
  {"Type":3,"From":0,"To":0,"File":"carka.wav","Unit":"D"},
  {"Type":2,"Label":"speed","File":"speed.wav"},
  {"Type":4,"Label":"Altitude","Trans":"Vyska"},
  {"Type":2,"Label":"Altitude","File":"alt.wav"},
  {"Comment":"no type, skipped"},
  {"type":4,"LABEL":"current","trans":"Proud"}
])";

class NumberVoiceTablesTest : public TempWorkDir
{
protected:
    std::unique_ptr<NumberVoiceTables> tables = std::make_unique<NumberVoiceTables>();

    // Writes over the file of the previous load but keeps the same table object, so state carried
    // from one load to the next is visible to the test.
    int load(const std::string& json)
    {
        writeFile(NumbersPath, json);
        return loadNumbersJsn(tables.get(), "cz");
    }
};

// A numbers.jsn holding the settings object and the given entries.
std::string withSettings(const std::string& entries)
{
    // The entries follow the settings object directly, so a non-empty text must begin with its own
    // comma.
    return "[{\"Type\":0,\"Groups\":\"1\"}" + entries + "]";
}

std::string repeated(const std::string& object, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        // The comma comes first to fit withSettings(), and the line break puts entry n on line n +
        // 1 of the file, which makes errorLine predictable.
        text += ",\n" + object;
    }
    return text;
}

TEST_F(NumberVoiceTablesTest, ConstructedEmptyWithFixedCapacities)
{
    EXPECT_EQ(tables->ranges.capacity(), 128);
    EXPECT_EQ(tables->units.capacity(), 150);
    EXPECT_EQ(tables->labels.capacity(), 128);
    EXPECT_EQ(tables->parts.capacity(), 16);
    EXPECT_TRUE(tables->ranges.isFixed() && tables->units.isFixed() && tables->labels.isFixed() &&
                tables->parts.isFixed());
    EXPECT_EQ(tables->loaded, 0);
    EXPECT_TRUE(tables->groups.isEmpty());
    EXPECT_STREQ(tables->silence, "");
}

TEST_F(NumberVoiceTablesTest, LoadsAndSortsTheTables)
{
    ASSERT_EQ(load(SampleNumbers), ResultOk);
    EXPECT_EQ(tables->loaded, 1);
    EXPECT_EQ(tables->errorLine, 0u);
    EXPECT_STREQ(tables->groups.c_str(), "TH1");
    EXPECT_STREQ(tables->minusMark, "minus.wav");
    EXPECT_STREQ(tables->decimalMark, "point.wav");
    EXPECT_STREQ(tables->silence, "sil.wav");
    EXPECT_STREQ(tables->fileT, "thous.wav");
    EXPECT_STREQ(tables->fileB, "b.wav");

    ASSERT_EQ(tables->ranges.count(), 3);
    // The unary plus promotes a narrow integer to int, so a failure prints it as a number and not
    // as a character.
    EXPECT_EQ(+tables->ranges[0].from, 0);
    EXPECT_EQ(+tables->ranges[1].from, 1);
    EXPECT_EQ(+tables->ranges[2].from, 20);
    EXPECT_EQ(+tables->ranges[2].minus, 10);
    EXPECT_EQ(+tables->ranges[2].group, 2);
    EXPECT_STREQ(tables->ranges[2].opt, "AB");
    EXPECT_STREQ(tables->ranges[1].opt, ""); // too long, left empty
    // The rightmost character of "Gender" sets bit 1, the next one bit 2 and so on: "1" gives 2,
    // "100" gives 8, and "111" gives 2 + 4 + 8 = 14.
    EXPECT_EQ(+tables->ranges[0].gender, 2);
    EXPECT_EQ(+tables->ranges[1].gender, 8);
    EXPECT_EQ(+tables->ranges[2].gender, 14);

    // Units are ordered by their text and then by "From": "D" comes before "m", and of the two "m"
    // entries the one from 1 precedes the one from 5.
    ASSERT_EQ(tables->units.count(), 3);
    EXPECT_STREQ(tables->units[0].unit, "D");
    EXPECT_STREQ(tables->units[1].file, "metr.wav");
    EXPECT_EQ(+tables->units[1].gender, 4);
    EXPECT_STREQ(tables->units[2].file, "metru.wav");

    // Labels first, then translations, each in case-free order.
    ASSERT_EQ(tables->labels.count(), 4);
    // "Altitude" stands twice because Type 2 and Type 4 entries share this table. The kind is
    // compared before the text, so the translation "Altitude" comes after the label "speed".
    const std::vector<std::string> order = {"Altitude", "speed", "Altitude", "current"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(tables->labelAt(i), order[i].c_str()) << i;
    }
    EXPECT_EQ(tables->labelAt(4), nullptr);
    EXPECT_EQ(tables->labelAt(-1), nullptr);
    EXPECT_EQ(tables->findLabel("SPEED"), 1);
    EXPECT_EQ(tables->findLabel("current"), -1); // a translation, not a label
    EXPECT_EQ(tables->labels.find(String("altitude")), 0);
}

TEST_F(NumberVoiceTablesTest, GenderStringsBecomeMasks)
{
    // Eight ones would reach bit 8, which the mask does not keep, so 0xFE remains. A string of
    // nine characters gives 0 as a whole, although its last character is a 1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 2},  {"10", 4},          {"010", 4},       {"001", 2},
        {"11", 6}, {"11111111", 0xFE}, {"000000001", 0}, {"", 0}};
    std::string entries;
    for (size_t i = 0; i < cases.size(); ++i) {
        // All units share the text "u" and use the case index as "From", so sorting keeps units[i]
        // matched to cases[i].
        entries += ",{\"Type\":3,\"Unit\":\"u\",\"From\":" + std::to_string(i) +
                   ",\"File\":\"f.wav\",\"Gender\":\"" + cases[i].first + "\"}";
    }
    ASSERT_EQ(load(withSettings(entries)), ResultOk);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(+tables->units[i].gender, cases[i].second) << cases[i].first;
    }
}

TEST_F(NumberVoiceTablesTest, SettingsRules)
{
    // A too long "Decimal-Mark" keeps the previous value.
    ASSERT_EQ(load(R"([{"Type":0,"Groups":"1","Decimal-Mark":"dot.wav"},
                      {"Type":0,"Groups":"2","Decimal-Mark":"fifteen_bytes_x"}])"),
              ResultOk);
    // The second value has 15 bytes and is skipped without failing the load, while the "Groups" of
    // the same object still replaces the first one.
    EXPECT_STREQ(tables->decimalMark, "dot.wav");
    EXPECT_STREQ(tables->groups.c_str(), "2");

    // Without "Groups" the load fails; the marks before it are taken, T..B not.
    EXPECT_EQ(load(R"([{"Type":0,"Minus-Mark":"m.wav","T":"t.wav"}])"), ResultOpenFailed);
    // A failed load is not rolled back: loaded is 0, yet the values read before the failure stay
    // in the tables.
    EXPECT_EQ(tables->loaded, 0);
    EXPECT_STREQ(tables->minusMark, "m.wav");
    EXPECT_STREQ(tables->fileT, "");
}

TEST_F(NumberVoiceTablesTest, BadObjectsFailTheLoadWithTheirLine)
{
    // Each object breaks one rule: an unknown type, a missing field, or a text too long for its
    // place. A label of 45 bytes and a translation of 15 fail here, while
    // TranslateKeysOnTheFirst44Bytes loads a translation entry with 44 and 14.
    const std::vector<std::string> bad = {
        R"({"Type":7})",
        R"({"Type":-1})",
        R"({"Type":1,"From":0,"To":0})",
        R"({"Type":1,"From":0,"To":0,"File":"fifteen_bytes_x"})",
        R"({"Type":1,"From":5,"To":9,"File":"5.wav"})", // no positive "Minus"
        R"({"Type":2,"Label":"x"})",
        R"({"Type":2,"Label":")" + std::string(45, 'l') + R"(","File":"f.wav"})",
        R"({"Type":3,"File":"f.wav","Unit":"units"})",
        R"({"Type":3,"Unit":"m"})",
        R"({"Type":4,"Label":"x","Trans":"fifteen_bytes_x"})",
        R"({"Type":4,"Trans":"x"})",
    };
    for (const std::string& object : bad) {
        EXPECT_EQ(load("[{\"Type\":0,\"Groups\":\"1\"},\n\n" + object + "]"), ResultOpenFailed)
            << object;
        EXPECT_EQ(tables->loaded, 0) << object;
        EXPECT_EQ(tables->errorLine, 3u) << object;
    }
}

TEST_F(NumberVoiceTablesTest, FullTablesFailTheLoad)
{
    const std::string range = R"({"Type":1,"From":0,"To":0,"File":"r.wav"})";
    const std::string unit = R"({"Type":3,"Unit":"m","File":"u.wav"})";
    const std::string label = R"({"Type":2,"Label":"l","File":"l.wav"})";
    const std::string translation = R"({"Type":4,"Label":"t","Trans":"t"})";

    // Labels and translations share one table of 128 entries, so 64 of each fill it exactly.
    EXPECT_EQ(load(withSettings(repeated(range, 128) + repeated(unit, 150) + repeated(label, 64) +
                                repeated(translation, 64))),
              ResultOk);
    EXPECT_EQ(tables->ranges.count(), 128);

    EXPECT_EQ(load(withSettings(repeated(range, 129))), ResultOpenFailed);
    EXPECT_EQ(tables->errorLine, 130u);
    EXPECT_EQ(load(withSettings(repeated(unit, 151))), ResultOpenFailed);
    // Neither kind exceeds 128 alone, but together they make 129. The last translation is refused
    // and the 128 entries before it remain.
    EXPECT_EQ(load(withSettings(repeated(label, 100) + repeated(translation, 29))),
              ResultOpenFailed);
    EXPECT_EQ(tables->labels.count(), 128);
    EXPECT_EQ(tables->loaded, 0);
}

TEST_F(NumberVoiceTablesTest, MissingOrBrokenFileGivesResultFive)
{
    // A good load comes first, so that the labels must really be cleared when the next file turns
    // out to be missing.
    ASSERT_EQ(load(SampleNumbers), ResultOk);
    EXPECT_EQ(loadNumbersJsn(tables.get(), "de"), ResultOpenFailed);
    EXPECT_EQ(tables->errorLine, 1u);
    EXPECT_EQ(tables->loaded, 0);
    EXPECT_TRUE(tables->labels.isEmpty());

    EXPECT_EQ(load("[\n{\"Type\":0,\"Groups\":\"1\"},\n1.5]"), ResultOpenFailed);
    EXPECT_EQ(tables->errorLine, 3u);

    // These two calls write no file, so the broken one is still in place for the last call, which
    // takes a path instead of a folder name.
    EXPECT_EQ(loadNumbersJsn(tables.get(), "../cz"), ResultOpenFailed);
    EXPECT_EQ(loadNumbersJsn(tables.get(), nullptr), ResultOpenFailed);
    EXPECT_EQ(loadNumbersFile(tables.get(), NumbersPath), ResultOpenFailed); // the 1.5 file
}

TEST_F(NumberVoiceTablesTest, SettingsOnlyFileLoads)
{
    EXPECT_EQ(load(R"([{"Type":0,"Groups":"1","Silence":"s.wav"}])"), ResultOk);
    EXPECT_EQ(tables->loaded, 1);
    EXPECT_TRUE(tables->ranges.isEmpty());
}

TEST_F(NumberVoiceTablesTest, TranslateReplacesKnownLabels)
{
    // translate() writes its result into the caller's buffer, so that buffer needs room for the
    // translation and not only for the label. It returns 1 when it replaced the text and 0 when it
    // left it alone.
    char label[45] = "x";
    EXPECT_EQ(tables->translate(label), 0); // empty table
    EXPECT_STREQ(label, "x");

    ASSERT_EQ(load(SampleNumbers), ResultOk);
    // "Altitude" is both a label and a translation key in the sample. Only the Type 4 entry counts
    // here, and upper case still matches it.
    std::strcpy(label, "ALTITUDE");
    EXPECT_EQ(tables->translate(label), 1);
    EXPECT_STREQ(label, "Vyska");

    std::strcpy(label, "speed"); // a label, not a translation
    EXPECT_EQ(tables->translate(label), 0);
    EXPECT_STREQ(label, "speed");

    std::strcpy(label, "Current");
    EXPECT_EQ(tables->translate(label), 1);
    EXPECT_STREQ(label, "Proud");
}

TEST_F(NumberVoiceTablesTest, TranslateKeysOnTheFirst44Bytes)
{
    const std::string key(44, 'k');
    ASSERT_EQ(
        load(withSettings(",{\"Type\":4,\"Label\":\"" + key + "\",\"Trans\":\"fourteen_bytes\"}")),
        ResultOk);
    // The buffer is larger than the 44 bytes compared, so that the text can run on past the key
    // and still match.
    char label[64];
    std::strcpy(label, (key + "tail!!").c_str()); // 50 bytes
    EXPECT_EQ(tables->translate(label), 1);
    EXPECT_STREQ(label, "fourteen_bytes");

    // One byte less than the key does not match, so a shorter text is not accepted as a prefix.
    std::strcpy(label, std::string(43, 'k').c_str());
    EXPECT_EQ(tables->translate(label), 0);
}

} // namespace
