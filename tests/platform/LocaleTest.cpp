/*
 * Tests the text table of Locale: its built-in English texts, the loading of Lang/<code>/lang.jsn
 * over them, and the scan that lists the available languages. Each fixture test works in a
 * temporary folder, writes or copies the files it needs there, and then calls setLanguage() or
 * scanLanguages(), which look for them relative to the working folder. Ids in a file start at 1
 * while text numbers start at 0, so id 1 sets text 0, which is also the language's own name. Every
 * load first returns the table to English, so texts that a file lacks or gets wrong stay English.
 */
#include "support/TempWorkDir.h"

#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One lang.jsn entry.
struct Entry
{
    // Counted from 1 as in the file: id 5 sets the text with number 4.
    int id;
    std::string text;
};

// Builds a file in the same layout as the shipped ones, with a comma after every entry but the
// last. The texts go in without escaping, so they must not contain quotes, backslashes or control
// characters.
std::string langFile(const std::vector<Entry>& entries)
{
    std::string json = "[\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        json += "  {\n    \"id\":" + std::to_string(entries[i].id) + ",\n    \"text\":\"" +
                entries[i].text + "\"\n  }" + (i + 1 < entries.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}

std::string repeat(const std::string& chunk, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += chunk;
    }
    return text;
}

// The language files shipped with the program.
fs::path shippedLangFolder()
{
    return fs::path(RCE_RESOURCES_DIR) / "Lang";
}

class LocaleTest : public TempWorkDir
{
protected:
    // GoogleTest creates a new fixture for each test, so every test starts with the built-in texts
    // and an empty text pool.
    std::unique_ptr<Locale> locale = std::make_unique<Locale>();

    // Returns a copy, so a result stays valid after a later language change replaces the table's
    // texts.
    std::string text(TextId id) { return locale->text(id).c_str(); }

    // The names are copied because scanLanguages() hands out pointers to its own strings, and the
    // next scan rebuilds them.
    std::vector<std::string> scannedNames()
    {
        std::vector<std::string> names;
        for (const String* name : locale->scanLanguages()) {
            names.emplace_back(name->c_str());
        }
        return names;
    }

    // Works on a copy in the temporary folder, so no test can change the shipped files. If the
    // source folder is missing, the assertion leaves only this helper and the calling test goes on
    // without the files.
    void copyShippedLanguages()
    {
        const fs::path source = shippedLangFolder();
        ASSERT_TRUE(fs::is_directory(source)) << source;
        fs::copy(source, fs::path(workDir()) / "Lang", fs::copy_options::recursive);
    }
};

TEST_F(LocaleTest, StartsWithTheBuiltInEnglishTexts)
{
    EXPECT_EQ(locale->texts().count(), 760);
    EXPECT_EQ(text(TextId::English), "English");
    EXPECT_EQ(text(TextId::Yes), "Yes");
    EXPECT_EQ(text(TextId::No), "No");
    EXPECT_EQ(text(TextId::CheckPreFlightPosition), "Check Pre-Flight position of controls");
    EXPECT_EQ(text(resultTextId(ResultLowMemory)), "Low on memory");
    EXPECT_EQ(text(resultTextId(ResultOpenFailed)), "Error opening file");
    EXPECT_EQ(text(resultTextId(ResultAudioBadFactChunkId)), "Audio: Invalid FACTCHUNK ID");
    EXPECT_EQ(text(resultTextId(ResultControlsNotSet)), "One or more controls were not set");
    EXPECT_EQ(text(TextId::MsgReserved1Desc), "MSG_RESERVED1_DESC");
    EXPECT_EQ(text(TextId::LanguageNotSupported), "Language not supported");
    EXPECT_EQ(locale->languageCount(), 0);
    // The built-in spelling is kept as it is; the shipped English file supplies a different one.
    EXPECT_STREQ(Locale::builtinText(TextId::SetThrotleIdle), "Set Throtle Idle");
}

TEST_F(LocaleTest, BuiltInTextsKeepSpacesQuotesAndUtf8)
{
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the split, the C after the degree sign would become part of the escape.
    const std::vector<std::pair<int, std::string>> cases = {
        {26, "%"},
        {32, "\xC2\xB0"
             "C"},
        {95, "V-Tail   2H  "},
        {144, " Dual-Rate"},
        {160, "\xC2\xB1 symmetric"},
        {227, "Product "},
        {238, "position and press 'Calib' again."},
        {348, "\xC2\xAB  Up Directory"},
        {436, "\xC2\xBB Pair primary module"},
        {463, "Advanced                        >>"},
        {536, "Thr-L 50%"},
        {593, "of"},
        {587, ""}, // numbers no feature shows are empty
        {700, ""},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(text(textIdFromNumber(number)), expected) << "text " << number;
    }
}

TEST_F(LocaleTest, OutOfRangeIndexGivesTextZeroAndSetsTheFlag)
{
    EXPECT_FALSE(locale->texts().outOfRange());
    // Valid numbers run from 0 to 759. 65541 is included because its low 16 bits are 5, a valid
    // number, so cutting the number down to 16 bits would give "Voltage" instead of text 0.
    for (int number : {760, -1, 65536 + 5, -65536}) {
        EXPECT_EQ(text(textIdFromNumber(number)), "English") << number;
    }
    EXPECT_TRUE(locale->texts().outOfRange());
    EXPECT_EQ(locale->texts().count(), 760);
    // The static lookup has the same fallback to text 0, without needing an object.
    EXPECT_STREQ(Locale::builtinText(textIdFromNumber(-3)), "English");
}

TEST_F(LocaleTest, PartialLanguageFileFallsBackToEnglish)
{
    writeFile("Lang/de/lang.jsn", langFile({{1, "Deutsch"}, {5, "Laden"}, {10, "Nein"}}));
    EXPECT_EQ(locale->setLanguage("de", true), ResultOk);
    EXPECT_EQ(text(TextId::English), "Deutsch");
    EXPECT_EQ(text(TextId::Charging), "Laden");
    EXPECT_EQ(text(TextId::ConnectedToPc), "Connected to PC");
    EXPECT_EQ(text(TextId::Voltage), "Voltage");
    // Option 0 is No and option 1 is Yes. The options follow the loaded language: id 10 replaced
    // No, while Yes is not in the file and stays English.
    EXPECT_STREQ(locale->yesNoOptions()[0]->c_str(), "Nein");
    EXPECT_STREQ(locale->yesNoOptions()[1]->c_str(), "Yes");

    // The next language starts again from English.
    writeFile("Lang/fr/lang.jsn", langFile({{6, "Tension"}}));
    EXPECT_EQ(locale->setLanguage("fr", false), ResultOk);
    EXPECT_EQ(text(TextId::English), "English");
    EXPECT_EQ(text(TextId::Charging), "Charging");
    EXPECT_EQ(text(TextId::Voltage), "Tension");
}

TEST_F(LocaleTest, InvalidEntriesChangeNothing)
{
    // Each entry breaks one rule and is skipped without failing the load: id 0, a negative id, id
    // 761 when 760 is the last, 51 characters when 50 are allowed, a number as text, a missing id,
    // and an element that is no object. Only the entry with id 4 is valid.
    writeFile("Lang/xx/lang.jsn", "[{\"id\":0,\"text\":\"zero\"},"
                                  "{\"id\":-4,\"text\":\"negative\"},"
                                  "{\"id\":761,\"text\":\"past the end\"},"
                                  "{\"id\":2,\"text\":\"" +
                                      repeat("a", 51) +
                                      "\"},"
                                      "{\"id\":3,\"text\":7},"
                                      "{\"text\":\"no id\"},"
                                      "{\"ID\":4,\"TEXT\":\"" +
                                      repeat("\xC3\xA9", 50) +
                                      "\"},"
                                      "\"not an object\"]");
    EXPECT_EQ(locale->setLanguage("xx", false), ResultOk);
    EXPECT_EQ(text(TextId::English), "English");
    EXPECT_EQ(text(TextId::A2), "A2");
    EXPECT_EQ(text(TextId::Tx), "Tx");
    EXPECT_EQ(text(TextId::LanguageNotSupported), "Language not supported");
    // 50 two-byte characters are within the limit; names match in any case.
    EXPECT_EQ(text(TextId::ConnectedToPc), repeat("\xC3\xA9", 50));
}

TEST_F(LocaleTest, CorruptOrMissingFileReportsFailureAndKeepsTableUsable)
{
    writeFile("Lang/de/lang.jsn",
              "[{\"id\":1,\"text\":\"Deutsch\"},{\"id\":2,\"text\":\"B\"} garbage");
    // Entries are stored while the file is still being read, so the first one is in place when the
    // reader meets the garbage and the load fails.
    EXPECT_EQ(locale->setLanguage("de", false), ResultOpenFailed);
    EXPECT_EQ(text(TextId::English), "Deutsch"); // entries before the failure stay
    EXPECT_EQ(text(TextId::Tx), "Tx");

    // A missing file also resets the table first, so the German text from the previous load is
    // gone despite the failure.
    EXPECT_EQ(locale->setLanguage("it", false), ResultOpenFailed);
    EXPECT_EQ(text(TextId::English), "English");

    // An empty file is a failure because it holds no JSON value at all; an empty array would load
    // without error.
    writeFile("Lang/es/lang.jsn", "");
    EXPECT_EQ(locale->setLanguage("es", false), ResultOpenFailed);
    EXPECT_EQ(text(TextId::English), "English");
}

TEST_F(LocaleTest, FullTextPoolStopsTheLoadAndKeepsEarlierTexts)
{
    // 42 three-byte characters: 127 bytes each with the terminator, so 145
    // texts fit the 18432-byte pool and the 146th does not.
    const std::string wide = repeat("\xE4\xB8\xAD", 42);
    std::vector<Entry> entries;
    // Five entries more than fit. 145 texts of 127 bytes take 18415 of the 18432 bytes, so id 145
    // (number 144) is the last one stored, and numbers 145 to 149 keep their built-in texts.
    for (int id = 1; id <= 150; ++id) {
        entries.push_back({id, wide});
    }
    writeFile("Lang/zh/lang.jsn", langFile(entries));
    EXPECT_EQ(locale->setLanguage("zh", false), ResultOpenFailed);
    EXPECT_EQ(text(TextId::English), wide);
    EXPECT_EQ(text(textIdFromNumber(144)), wide);
    for (int number : {145, 149}) {
        const TextId id = textIdFromNumber(number);
        EXPECT_EQ(text(id), Locale::builtinText(id)) << number;
    }

    // 17 bytes are left: a text of 16 bytes and its terminator fill the pool.
    EXPECT_EQ(locale->storeText(700, repeat("x", 17).c_str()), 1);
    EXPECT_EQ(locale->storeText(700, repeat("x", 16).c_str()), 0);
    EXPECT_EQ(locale->storeText(701, ""), 1);

    // A reload starts with an empty pool.
    writeFile("Lang/en/lang.jsn", "[]");
    EXPECT_EQ(locale->setLanguage("en", false), ResultOk);
    EXPECT_EQ(locale->storeText(700, "fits"), 0);
    EXPECT_EQ(text(TextId::Unused700), "fits");
    // 760 is past the last number. The text is dropped, yet the result is 0, because 1 is returned
    // only when the pool has no room.
    EXPECT_EQ(locale->storeText(760, "ignored"), 0);
}

TEST_F(LocaleTest, UnusableCodeLoadsEnglishFile)
{
    writeFile("Lang/en/lang.jsn", langFile({{1, "English (file)"}}));
    writeFile("Lang/1x/lang.jsn", langFile({{1, "Other"}}));
    // This is the file that "../" and "en/../.." would reach if the code were put into the path
    // unchecked. Together with Lang/1x it makes a wrongly accepted code show up as a different
    // text.
    writeFile("lang.jsn", langFile({{1, "Outside"}}));
    // The cast gives every element the same type; a bare nullptr would keep the compiler from
    // deducing the type of the list.
    for (const char* code : {"1x", "", "e", "../", "en/../..", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(locale->setLanguage(code, false), ResultOk) << (code ? code : "null");
        EXPECT_EQ(text(TextId::English), "English (file)") << (code ? code : "null");
    }
}

TEST_F(LocaleTest, MissingNumbersFileDoesNotFailTheLanguageChange)
{
    writeFile("Lang/de/lang.jsn", langFile({{1, "Deutsch"}}));
    // The state of the voice tables is reported apart from the language change: it is a failure
    // before any load, and stays one below although setLanguage() succeeds.
    EXPECT_EQ(locale->voiceTablesResult(), ResultOpenFailed);
    EXPECT_EQ(locale->setLanguage("de", true), ResultOk);
    EXPECT_EQ(text(TextId::English), "Deutsch");
    EXPECT_EQ(locale->voiceTablesResult(), ResultOpenFailed);
    EXPECT_EQ(locale->numberVoiceTables.loaded, 0);

    writeFile("Voice/de/numbers.jsn", "[{\"Type\":0,\"Groups\":\"1\"},"
                                      "{\"Type\":4,\"Label\":\"Speed\",\"Trans\":\"Tempo\"}]");
    // The same language is set a second time so that the numbers file written just before is read.
    EXPECT_EQ(locale->setLanguage("de", true), ResultOk);
    EXPECT_EQ(locale->voiceTablesResult(), ResultOk);
    EXPECT_EQ(locale->numberVoiceTables.loaded, 1);
    // translate() replaces the label in the caller's buffer, so it needs a writable array and not
    // a literal. Upper case still matches the "Speed" of the file.
    char label[45] = "SPEED";
    EXPECT_EQ(locale->numberVoiceTables.translate(label), 1);
    EXPECT_STREQ(label, "Tempo");
}

TEST_F(LocaleTest, ShippedEnglishFileDiffersOnlyWhereIntended)
{
    copyShippedLanguages();
    ASSERT_EQ(locale->setLanguage("en", false), ResultOk);
    EXPECT_EQ(text(TextId::SetThrotleIdle), "Set Throttle Idle");
    EXPECT_EQ(text(TextId::Butterfly), "Butterfly/Flaps");
    EXPECT_EQ(text(TextId::MsgReserved1Desc), "MSG_RESERVED1_DESC");
    EXPECT_EQ(text(TextId::MsgReserved2Desc), "MSG_RESERVED2_DESC");
    for (int i = 0; i < Locale::TextCount; ++i) {
        // Numbers 404 and 441 are left out because the file may differ there; SetThrotleIdle must
        // be one of them, since the file writes "Throttle" where the built-in text has "Throtle".
        if (i != 404 && i != 441) {
            const TextId id = textIdFromNumber(i);
            EXPECT_EQ(text(id), Locale::builtinText(id)) << "text " << i;
        }
    }
    const std::string file = readFile("Lang/en/lang.jsn");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(file.rfind("[\n  {\n    \"id\":1,\n    \"text\":\"English\"\n  },\n", 0), 0u);
    // With no entries for ids 729 and 730, texts 728 and 729 come from the built-in table, which
    // is why the loop above still finds them equal.
    EXPECT_EQ(file.find("\"id\":729,"), std::string::npos);
    EXPECT_EQ(file.find("\"id\":730,"), std::string::npos);
}

TEST_F(LocaleTest, ShippedLanguagesListTenDistinctNames)
{
    copyShippedLanguages();
    // The order follows the folder codes from cz to zh, not the names shown. Two literals are
    // split because the letter after the hex escape is itself a hex digit.
    const std::vector<std::string> expected = {"\xC4\x8C"
                                               "e\xC5\xA1tina",
                                               "Deutsch",
                                               "English",
                                               "Espa\xC3\xB1ol",
                                               "Fran\xC3\xA7"
                                               "ais",
                                               "Italiano",
                                               "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                               "Portugu\xC3\xAAs",
                                               "Svenska",
                                               "\xE4\xB8\xAD\xE6\x96\x87"};
    EXPECT_EQ(scannedNames(), expected);
    EXPECT_STREQ(locale->codeAt(0), "cz");
    EXPECT_STREQ(locale->codeAt(9), "zh");
    EXPECT_TRUE(locale->isChinese(9));
    EXPECT_TRUE(locale->isJapanese(locale->findLanguageCode("jp")));
    EXPECT_FALSE(locale->isChinese(6));

    ASSERT_EQ(locale->setLanguage("jp", false), ResultOk);
    // The name in the list and text 0 of the loaded language come from the same entry, id 1.
    EXPECT_EQ(text(TextId::English), expected[6]);
    EXPECT_EQ(text(TextId::A2), "A2");
}

TEST_F(LocaleTest, ScanListsFoldersInCaseFreeOrderAndSkipsLongNames)
{
    // The name is found by its id, so it need not be the first entry.
    writeFile("Lang/de/lang.jsn", langFile({{2, "no name here"}, {1, "Deutsch"}}));
    writeFile("Lang/Fr/lang.jsn", langFile({{1, repeat("x", 16)}})); // name too long
    writeFile("Lang/english/lang.jsn", langFile({{1, "Skipped"}}));  // code too long
    writeFile("Lang/cz/readme.txt", "no language file");
    writeFile("Lang/es/lang.jsn", "{broken");
    writeFile("Lang/stray.jsn", "[]"); // not a folder

    // A folder with a usable code is listed even if its file is missing, broken or has a name that
    // is too long; the code then serves as the name. Sorting ignores case, as byte order would put
    // "Fr" before "cz".
    EXPECT_EQ(scannedNames(), (std::vector<std::string>{"cz", "Deutsch", "es", "Fr"}));
    EXPECT_EQ(locale->findLanguageCode("Fr"), 3);
    // Sorting ignores case but finding a code does not, so "fr" does not match the folder "Fr".
    EXPECT_EQ(locale->findLanguageCode("fr"), -1);
    EXPECT_EQ(locale->findLanguageCode(nullptr), -1);
    EXPECT_EQ(locale->codeAt(4), nullptr);
    EXPECT_EQ(locale->codeAt(-1), nullptr);
}

TEST_F(LocaleTest, ScanListsAtMostTenLanguages)
{
    // Eleven folders for ten places. Without regard to case K comes last and is dropped; in byte
    // order the capitals would come first and j would be the one left out.
    const std::vector<std::string> folders = {"K", "b", "A", "j", "c", "I",
                                              "d", "h", "E", "g", "f"};
    for (const std::string& folder : folders) {
        writeFile("Lang/" + folder + "/lang.jsn", "[]");
    }
    EXPECT_EQ(scannedNames(),
              (std::vector<std::string>{"A", "b", "c", "d", "E", "f", "g", "h", "I", "j"}));
    EXPECT_EQ(locale->languageCount(), 10);

    // A rescan rebuilds the lists.
    fs::remove_all(fs::path(workDir()) / "Lang");
    EXPECT_TRUE(scannedNames().empty());
    EXPECT_FALSE(locale->isChinese(0));
    // -1 is what findLanguageCode() returns for an unknown code, so its result can be passed on
    // without a check.
    EXPECT_FALSE(locale->isJapanese(-1));
}

TEST_F(LocaleTest, ScanSkipsFolderLinksThatLeaveTheWorkingFolder)
{
    writeFile("outside/lang.jsn", langFile({{1, "Outside"}}));
    writeFile("box/inside/lang.jsn", langFile({{1, "Inside"}}));
    writeFile("box/Lang/de/lang.jsn", langFile({{1, "Deutsch"}}));
    fs::create_directory_symlink(fs::path(workDir()) / "outside",
                                 fs::path(workDir()) / "box/Lang/xx");
    // A relative link target is resolved from the folder that holds the link, so this one leads
    // from box/Lang to box/inside, which is still within box.
    fs::create_directory_symlink("../inside", fs::path(workDir()) / "box/Lang/in");
    // The scan takes the current folder as its limit, so box must be entered first: "outside" then
    // lies beyond it and the link xx is skipped, while the link "in" is listed.
    enterSubfolder("box");
    EXPECT_EQ(scannedNames(), (std::vector<std::string>{"Deutsch", "Inside"}));
}

// Uses the object shared by the whole process. The tests above change only their own Locale
// objects, so they leave this one in English.
TEST(LocaleGlobalTest, OneGlobalObjectStartsInEnglish)
{
    EXPECT_EQ(&appLocale(), &appLocale());
    EXPECT_STREQ(appLocale().text(TextId::English).c_str(), "English");
}

} // namespace
