/*
 * Drives the voice dialog through its own widgets and compares the text it prints: the formatted
 * value in angle brackets, followed by the names of the sound files for it. open() loads a table
 * file, which fills the parameter box, and process() then sets the inputs, clicks and returns the
 * output. Without loaded tables only the value appears.
 */
#include "ToolTest.h"

#include "support/VoiceTableFixture.h"
#include "tools/Voicetester.h"
#include "ui_Voicetester.h"

#include <QMessageBox>

#include <string>

namespace {

class VoicetesterTest : public ToolTest
{
protected:
    // Opens the file through the dialog's button with the chooser answering
    // its path.
    void open(const std::string& name, const std::string& bytes)
    {
        const QString path = fixture(name, bytes);
        dialog.setFileChooser([path](QWidget*) { return path; });
        ui->pushButton_2->click();
    }
    QStringList parameters() const
    {
        QStringList items;
        for (int i = 0; i < ui->comboBox->count(); ++i)
            items << ui->comboBox->itemText(i);
        return items;
    }
    QString process(const QString& label, double value, int decimals, const QString& unit)
    {
        ui->comboBox->setCurrentText(label);
        ui->doubleSpinBox->setValue(value);
        // The number of decimals serves as the index, so it must stay within the box's three
        // entries, 0 to 2.
        ui->comboBox_2->setCurrentIndex(decimals);
        ui->comboBox_3->setCurrentText(unit);
        ui->pushButton->click();
        return ui->textEdit->toPlainText();
    }

    Voicetester dialog;
    // Declared after dialog because it is initialised from it.
    Ui_Voicetester* ui = dialog.widgets();
};

TEST_F(VoicetesterTest, FormAsLaidOut)
{
    EXPECT_EQ(dialog.windowTitle(), "Voice Tester");
    EXPECT_EQ(ui->groupBox->title(), "Telemetry -> Voice");
    EXPECT_EQ(dialog.size(), QSize(750, 467));
    // isHidden() asks for an explicit hide; isVisible() would be false for every widget here, as
    // the dialog is never shown.
    EXPECT_TRUE(ui->pushButton_3->isHidden());
    EXPECT_TRUE(ui->pushButton->isDefault());
    EXPECT_EQ(ui->comboBox->count(), 0);
    EXPECT_EQ(ui->comboBox_2->count(), 3);
    EXPECT_EQ(ui->comboBox_3->count(), 14);
    EXPECT_EQ(ui->doubleSpinBox->minimum(), -299999);
}

TEST_F(VoicetesterTest, ProcessesValuesWithTheLoadedTables)
{
    EXPECT_EQ(process("", 12.5, 1, ""), "< 12,5 >") << "no tables: the value only";

    open("numbers.jsn", exampleNumbersJsn());
    EXPECT_EQ(parameters().join(","), "Test,Voltage");
    struct Case
    {
        const char* label;
        double value;
        int decimals;
        const char* unit;
        const char* text;
    };
    // Digits after the point get one file each: 1.006 with two decimals is rounded to 1,01 and
    // gives 1, point, 0, 1. With no unit the list ends in pause.wav.
    const Case cases[] = {
        {"Test", 12.5, 1, "", "< 12,5 >[Test.wav][12.wav][point.wav][5.wav][pause.wav]"},
        {"Test", -0.04, 2, "",
         "< -0,04 >[Test.wav][minus.wav][0.wav][point.wav][0.wav][4.wav]"
         "[pause.wav]"},
        {"Voltage", 1.006, 2, "m",
         "< 1,01 >[volt.wav][1.wav][point.wav][0.wav][1.wav]"
         "[meters.wav]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(process(c.label, c.value, c.decimals, c.unit).toStdString(), c.text) << c.label;

    std::string altitude = exampleNumbersJsn();
    altitude.replace(altitude.find("Voltage"), 7, "vYSKA");
    open("altitude.jsn", altitude);
    EXPECT_EQ(process("vYSKA", 3, 0, "km").toStdString(), "< 3 >[volt.wav][3.wav][meters.wav]")
        << "the parameter's own unit wins over the unit box";
}

TEST_F(VoicetesterTest, ListsLabelsThenTranslations)
{
    // The dialog itself adds Test. A and b, of Type 2, come sorted and not in file order, and c,
    // of Type 4, follows them although it is written before both.
    open("numbers.jsn", R"([{"Type":0,"Groups":"1"},{"Type":4,"Label":"c","Trans":"t"},
        {"Type":2,"Label":"b","File":"b.wav"},{"Type":2,"Label":"A","File":"a.wav"}])");
    EXPECT_EQ(parameters().join(","), "Test,A,b,c");
}

TEST_F(VoicetesterTest, ALoadErrorShowsItsLine)
{
    open("numbers.jsn", exampleNumbersJsn());
    std::string broken = "[\n";
    for (int line = 2; line < 12; ++line)
        broken += "{\"Type\":0,\"Groups\":\"1\"},\n";
    broken += "{\"Type\":7}]\n";
    open("broken.jsn", broken);

    auto* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Error loading file");
    EXPECT_EQ(box->text(), "Error loading voice file. Line:12");
    EXPECT_EQ(ui->comboBox->count(), 0);
    EXPECT_EQ(process("Test", 1, 0, ""), "< 1 >") << "a failed load leaves the tables unused";
}

TEST_F(VoicetesterTest, CancelledChoiceKeepsTheTables)
{
    open("numbers.jsn", exampleNumbersJsn());
    // An empty path is what a cancelled choice returns.
    dialog.setFileChooser([](QWidget*) { return QString(); });
    ui->pushButton_2->click();
    EXPECT_EQ(ui->comboBox->count(), 2);
}

} // namespace
