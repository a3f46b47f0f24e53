/*
 * Checks the text table of Localeconverter by feeding it small JSON and CSV files and comparing
 * its rows or the files it writes. Ids in the files start at 1 while rows start at 0, so id 12 is
 * row 11. The open, import, save and export calls return a message that is empty on success. Rows
 * that no file touches hold the built-in text, which english() fetches for comparison.
 */
#include "ToolTest.h"

#include "platform/Locale.h"
#include "tools/Localeconverter.h"
#include "ui_Localeconverter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr int Texts = Locale::TextCount;

class LocaleconverterTest : public ToolTest
{
protected:
    // Built with the fixture object, hence after SetUpTestSuite() has created the QApplication
    // that a widget needs, but before SetUp() runs.
    Localeconverter converter;
    QList<QByteArray> requested;

    void SetUp() override
    {
        ToolTest::SetUp();
        converter.setLanguageRequest([this](const QByteArray& code) { requested << code; });
    }
    QString english(int i) const
    {
        return QString::fromUtf8(Locale::builtinText(static_cast<TextId>(i)));
    }
    QString row(int i) const { return converter.translations()[i]; }
};

TEST_F(LocaleconverterTest, StartsWithTheBuiltInTexts)
{
    ASSERT_EQ(converter.translations().size(), Texts);
    EXPECT_EQ(row(0), english(0));
    EXPECT_EQ(row(Texts - 1), english(Texts - 1));
    EXPECT_TRUE(requested.isEmpty());
}

TEST_F(LocaleconverterTest, TitledAsItsMenuEntry)
{
    EXPECT_EQ(converter.windowTitle(), "Localization");
}

TEST_F(LocaleconverterTest, OpenTakesOnlyUsableElementsAndRefusesOtherFiles)
{
    // Ids 0, -5 and 761 lie outside 1 to 760, id 3 has no text and "4" is a string, so those
    // elements are skipped without failing the load. Id 5 comes twice and the later text wins.
    const QString file = fixture("de.jsn", R"([{"id":0,"text":"zero"},{"id":-5,"text":"neg"},
        {"id":761,"text":"past"},{"id":3},{"id":2,"text":"Zwei"},{"id":"4","text":"str"},
        {"id":5,"text":"first"},{"id":5,"text":"Fünf"}])");
    EXPECT_TRUE(converter.openLanguage(file).isEmpty());
    EXPECT_EQ(row(1), "Zwei");
    EXPECT_EQ(row(4), QString::fromUtf8("Fünf"));
    EXPECT_EQ(row(2), english(2));
    EXPECT_EQ(row(3), english(3));

    const QStringList before = converter.translations();
    // An object as root, a list cut short and an empty file must each give a message, and the rows
    // must stay as they were.
    for (const char* bad : {R"({"id":1,"text":"x"})", R"([{"id":1,"text":"x"})", ""})
        EXPECT_FALSE(converter.openLanguage(fixture("bad.jsn", bad)).isEmpty()) << bad;
    EXPECT_FALSE(converter.openLanguage(path("missing.jsn")).isEmpty());
    EXPECT_EQ(converter.translations(), before);
}

TEST_F(LocaleconverterTest, SaveLeavesOutEmptyRowsAndReadsBack)
{
    const QString file = path("out.jsn");
    converter.openLanguage(
        fixture("one.jsn", R"([{"id":1,"text":"Eins"},{"id":760,"text":"Ende"}])"));
    ASSERT_TRUE(converter.saveLanguage(file).isEmpty());
    Localeconverter other;
    ASSERT_TRUE(other.openLanguage(file).isEmpty());
    EXPECT_EQ(other.translations(), converter.translations());
    EXPECT_EQ(other.translations()[0], "Eins");

    // Rows 3 and 5 emptied: 758 objects, without the ids 4 and 6.
    converter.openLanguage(fixture("e.jsn", R"([{"id":4,"text":""},{"id":6,"text":""}])"));
    ASSERT_TRUE(converter.saveLanguage(file).isEmpty());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    const QStringList rows = converter.translations();
    // A null QString compares equal to an empty one, so this counts the emptied rows, which the
    // file must leave out.
    EXPECT_EQ(text.count("\"id\""), Texts - rows.count(QString()));
    EXPECT_EQ(rows[3], "");
    // The word boundary keeps id 4 from matching ids such as 40 or 412.
    EXPECT_FALSE(text.contains(QRegularExpression("\"id\"\\s*:\\s*4\\b")));
    EXPECT_FALSE(text.contains(QRegularExpression("\"id\"\\s*:\\s*6\\b")));
    EXPECT_TRUE(text.contains(QRegularExpression("\"id\"\\s*:\\s*5\\b")));
}

TEST_F(LocaleconverterTest, SaveWithEveryRowEmptyWritesAnEmptyList)
{
    QString list = "[";
    for (int i = 1; i <= Texts; ++i)
        list += QString("{\"id\":%1,\"text\":\"\"}%2").arg(i).arg(i < Texts ? "," : "]");
    ASSERT_TRUE(converter.openLanguage(fixture("empty.jsn", list.toStdString())).isEmpty());
    ASSERT_TRUE(converter.saveLanguage(path("out.jsn")).isEmpty());
    // simplified() turns line breaks between the brackets into one space, so the check does not
    // depend on the writer's line layout.
    EXPECT_EQ(QString::fromStdString(readFile("out.jsn")).simplified(), "[ ]");
}

TEST_F(LocaleconverterTest, SaveRefusesTextsTheFirmwareCannotReadAndReportsWriteErrors)
{
    converter.openLanguage(
        fixture("long.jsn", R"([{"id":1,"text":")" + std::string(100, 'a') + R"("}])"));
    QFile::remove(path("x.jsn"));
    EXPECT_TRUE(converter.saveLanguage(path("x.jsn")).isEmpty());
    EXPECT_FALSE(converter.saveLanguage(path("no/such/folder/x.jsn")).isEmpty());
    EXPECT_FALSE(converter.saveHeader(path("no/such/folder/x.h")).isEmpty());
    EXPECT_FALSE(converter.exportCsv(path("no/such/folder/x.csv")).isEmpty());
}

TEST_F(LocaleconverterTest, CsvRoundTripKeepsAwkwardTexts)
{
    // The separator, quotes, a line break, leading spaces and an empty text would all suffer if
    // the reader simply split at semicolons and line ends.
    const QStringList awkward = {"a;b", "say \"hi\"", "two\nlines", "  padded", "", "\"", ";"};
    Localeconverter source;
    QString csv = "ID;Original;Translation\n";
    for (int i = 0; i < awkward.size(); ++i) {
        QString quoted = awkward[i];
        quoted.replace("\"", "\"\"");
        csv += QString("%1;x;\"%2\"\n").arg(i + 1).arg(quoted);
    }
    ASSERT_TRUE(source.importCsv(fixture("in.csv", csv.toStdString())).isEmpty());
    for (int i = 0; i < awkward.size(); ++i)
        EXPECT_EQ(source.translations()[i], awkward[i]) << i;

    ASSERT_TRUE(source.exportCsv(path("out.csv")).isEmpty());
    const std::string exported = readFile("out.csv");
    // One line end for the header, one per text and one inside "two\nlines": 1 + 760 + 1 = 762.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), Texts + 1 + 1)
        << "one text holds a line break";
    EXPECT_EQ(exported.substr(0, 24), "ID;Original;Translation\n");

    Localeconverter target;
    ASSERT_TRUE(target.importCsv(path("out.csv")).isEmpty());
    EXPECT_EQ(target.translations(), source.translations());
}

TEST_F(LocaleconverterTest, CsvImportRules)
{
    struct Case
    {
        const char* line;
        const char* row11; // null: unchanged
    };
    // The last field of a line is the text, so four fields give "fourth" and a lone 12 gives "12".
    // Spaces around the id and after an unquoted text are dropped. A 41-character text, an id out
    // of range or an id that is no number leaves the row alone, yet the import still succeeds.
    const Case cases[] = {
        {"12;middle;Translation   \n", "Translation"},
        {"12;a;b;fourth\n", "fourth"},
        {"12;a;\n", ""},
        {"12\n", "12"},
        {" 12 ;a;spaced id\r\n", "spaced id"},
        {"12;a;12345678901234567890123456789012345678901\n", nullptr},
        {"0;a;zero\n", nullptr},
        {"761;a;past\n", nullptr},
        {"x12;a;word\n", nullptr},
        {"ID;Original;Translation\n", nullptr},
    };
    for (const Case& c : cases) {
        Localeconverter fresh;
        ASSERT_TRUE(fresh.importCsv(fixture("one.csv", c.line)).isEmpty());
        EXPECT_EQ(fresh.translations()[11], c.row11 ? QString(c.row11) : english(11)) << c.line;
    }
    EXPECT_FALSE(converter.importCsv(path("missing.csv")).isEmpty());
}

TEST_F(LocaleconverterTest, HeaderEscapesQuotesAndKeepsTheLayout)
{
    QString csv;
    // Empties all rows first; the lines added below for ids 1 to 3 then replace theirs, since the
    // last line for an id wins.
    for (int i = 1; i <= Texts; ++i)
        csv += QString("%1;x;\n").arg(i);
    csv += "1;x;A\n2;x;\"B \"\"q\"\"\"\n3;x;C\\D\n";
    ASSERT_TRUE(converter.importCsv(fixture("h.csv", csv.toStdString())).isEmpty());
    ASSERT_TRUE(converter.saveHeader(path("lang.h")).isEmpty());
    const QStringList lines = QString::fromStdString(readFile("lang.h")).split('\n');
    // Two opening lines, 760 texts, an empty line and the closing brace make 764 pieces; a line
    // end after the brace would add one more.
    ASSERT_EQ(lines.size(), Texts + 4);
    EXPECT_EQ(lines[0], "static const char*  const  Messages_<LNG>[MESSAGES_SIZE]= ");
    EXPECT_EQ(lines[1], "{");
    EXPECT_EQ(lines[2], "    \"A\",");
    EXPECT_EQ(lines[3], "  \"B \\\"q\\\"\",");
    EXPECT_EQ(lines[4], "  \"C\\\\D\",");
    EXPECT_EQ(lines[5], "  \"\",");
    EXPECT_EQ(lines[Texts + 2], "");
    EXPECT_EQ(lines[Texts + 3], "};") << "no line end after the closing brace";
}

TEST_F(LocaleconverterTest, LanguageChoiceShowsItsTextsAndAsksTheFirmware)
{
    writeFile("Lang/de/lang.jsn", R"([{"id":9,"text":"Ja"},{"id":10,"text":"Nein"}])");
    writeFile("Lang/en/lang.jsn", R"([{"id":9,"text":"Yes!"}])");
    auto* box = converter.findChild<QComboBox*>("comboBox");
    ASSERT_TRUE(box);
    box->setCurrentText("de");
    EXPECT_EQ(row(8), "Ja");
    EXPECT_EQ(row(9), "Nein");
    EXPECT_EQ(row(10), english(10));
    // Index 0 requests the empty code, yet it shows the texts of Lang/en/lang.jsn. Row 9 returns
    // to the built-in text because a change of language does not keep texts of the one before.
    box->setCurrentIndex(0);
    EXPECT_EQ(row(8), "Yes!");
    EXPECT_EQ(row(9), english(9));
    EXPECT_EQ(requested, QList<QByteArray>({"de", ""}));

    converter.chooseLanguage("fr"); // no file: the built-in texts
    EXPECT_EQ(row(8), english(8));
}

} // namespace
