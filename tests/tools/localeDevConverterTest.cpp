/*
 * Checks the table editor that pairs a device's own texts with their translations. openDevice()
 * comes first: it makes one row per usable text, with the device text as row header and an empty
 * cell for the translation. openTranslation() and saveTranslation() then work by id and not by row
 * number. The width of the row headers is shared by the converters in the process.
 */
#include "ToolTest.h"

#include "tools/localeDevConverter.h"
#include "ui_localeDevConverter.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class localeDevConverterTest : public ToolTest
{
protected:
    localeDevConverter converter;

    QTableWidget* table() { return converter.findChild<QTableWidget*>("dataTab"); }
    QPushButton* button(const char* name) { return converter.findChild<QPushButton*>(name); }
    QStringList labels()
    {
        QStringList out;
        for (int row = 0; row < table()->rowCount(); ++row)
            out << table()->verticalHeaderItem(row)->text();
        return out;
    }
    // Needs an existing row, so a device file must be loaded before.
    void setCell(int row, const QString& text) { table()->item(row, 0)->setText(text); }
};

TEST_F(localeDevConverterTest, TitledAsItsMenuEntry)
{
    EXPECT_EQ(converter.windowTitle(), "Device Localization");
}

TEST_F(localeDevConverterTest, DeviceFileGivesOneRowPerUsableText)
{
    EXPECT_FALSE(button("pB_transOpen")->isEnabled());
    EXPECT_FALSE(button("pB_transSave")->isEnabled());
    // Id 0, a missing id and a missing text each rule an element out, so ids 1 and 3 end up in
    // rows 0 and 1.
    ASSERT_TRUE(converter
                    .openDevice(fixture("dev.jsn", R"([{"id":1,"text":"Gain"},{"id":0,"text":"x"},
                        {"id":3,"text":"Limit"},{"text":"no id"},{"id":4}])"))
                    .isEmpty());
    EXPECT_EQ(labels(), QStringList({"Gain", "Limit"}));
    EXPECT_EQ(converter.rowIds(), QList<int>({1, 3}));
    EXPECT_EQ(converter.translations(), QStringList({"", ""}));
    for (const char* name : {"pB_transOpen", "pB_resizeM", "pB_resizeP", "pB_transSave"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;

    // A root that is not a list changes nothing; an unreadable file empties.
    EXPECT_FALSE(converter.openDevice(fixture("obj.jsn", R"({"id":1})")).isEmpty());
    EXPECT_EQ(labels().size(), 2);
    EXPECT_FALSE(converter.openDevice(path("missing.jsn")).isEmpty());
    EXPECT_EQ(table()->rowCount(), 0);
}

TEST_F(localeDevConverterTest, TranslationsGoByIdInBothDirections)
{
    converter.openDevice(fixture("dev.jsn", R"([{"id":1,"text":"Gain"},{"id":3,"text":"Limit"},
        {"id":7,"text":"Rate"}])"));
    // Elements in another order, one id the device lacks, more elements than rows.
    ASSERT_TRUE(converter
                    .openTranslation(fixture("tr.jsn", R"([{"id":7,"text":"Rate-de"},
                        {"id":2,"text":"stray"},{"id":1,"text":"Gain-de"},{"id":9,"text":"x"}])"))
                    .isEmpty());
    // Ids 2 and 9 have no row and are dropped; id 3 has no translation in the file, so its cell in
    // row 1 stays empty.
    EXPECT_EQ(converter.translations(), QStringList({"Gain-de", "", "Rate-de"}));

    ASSERT_TRUE(converter.saveTranslation(path("out.jsn")).isEmpty());
    localeDevConverter second;
    second.openDevice(path("dev.jsn"));
    ASSERT_TRUE(second.openTranslation(path("out.jsn")).isEmpty());
    EXPECT_EQ(second.translations(), QStringList({"Gain-de", "", "Rate-de"}));
    const QString saved = QString::fromStdString(readFile("out.jsn"));
    EXPECT_TRUE(saved.contains("7")) << saved.toStdString();
    // Limit is the text to look for because it has no translation, while Gain and Rate also begin
    // theirs. Its absence shows that an untranslated device text is not written.
    EXPECT_FALSE(saved.contains("\"Limit")) << saved.toStdString();

    // A new device file drops the translations.
    converter.openDevice(path("dev.jsn"));
    EXPECT_EQ(converter.translations(), QStringList({"", "", ""}));
}

TEST_F(localeDevConverterTest, EmptyCellsSaveAnEmptyListAndFailuresAreReported)
{
    converter.openDevice(fixture("dev.jsn", R"([{"id":1,"text":"Gain"}])"));
    ASSERT_TRUE(converter.saveTranslation(path("out.jsn")).isEmpty());
    EXPECT_EQ(QString::fromStdString(readFile("out.jsn")).simplified(), "[ ]");
    EXPECT_FALSE(converter.saveTranslation(path("no/folder/out.jsn")).isEmpty());

    setCell(0, "kept");
    // The broken file is refused without touching the cells, so typed text survives.
    EXPECT_FALSE(converter.openTranslation(fixture("bad.jsn", "[{")).isEmpty());
    EXPECT_EQ(converter.translations(), QStringList({"kept"}));
}

TEST_F(localeDevConverterTest, RowHeaderWidthIsSharedAndStaysAtOrAboveZero)
{
    converter.openDevice(fixture("dev.jsn", R"([{"id":1,"text":"Gain"}])"));
    const int start = localeDevConverter::rowHeaderWidth();
    // Clicks beyond the point where the width runs out, to test the stop at zero: from 200 in
    // steps of 10 it would be 21 clicks, the last one already at 0.
    for (int i = 0; i < start / localeDevConverter::RowHeaderStep + 1; ++i)
        QTest::mouseClick(button("pB_resizeM"), Qt::LeftButton);
    EXPECT_EQ(localeDevConverter::rowHeaderWidth(), 0);
    QTest::mouseClick(button("pB_resizeP"), Qt::LeftButton);
    EXPECT_EQ(localeDevConverter::rowHeaderWidth(), 10);
    EXPECT_EQ(table()->verticalHeader()->width(), 10);

    localeDevConverter second;
    EXPECT_EQ(localeDevConverter::rowHeaderWidth(), 10);
    // The shared width outlives this test, so it is put back for the tests that follow. From 10 to
    // a start of 200 this takes 19 clicks; the sum comes out exact only when start is a multiple
    // of the step.
    for (int i = 0; i < (start - 10) / localeDevConverter::RowHeaderStep; ++i)
        QTest::mouseClick(button("pB_resizeP"), Qt::LeftButton);
    EXPECT_EQ(localeDevConverter::rowHeaderWidth(), start);
}

} // namespace
