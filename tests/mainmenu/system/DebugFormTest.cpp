/*
 * Checks a diagnostic page that prints raw control values in a grid together with memory use. The
 * control table is filled before the form exists, and one update of a full period brings the
 * values into the labels. The second test runs the form through the harness to see it close by
 * key.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "mainmenu/system/DebugForm.h"
#include "support/GoldenImage.h"

namespace {

using DebugFormTest = SystemFixture;

TEST_F(DebugFormTest, ShowsRawInputsAndMemory)
{
    PhysicalControlTable& controls = appConfig().controls;
    // Control i gets 100 * i - 700, so each cell can be traced: control 0 gives -700 and control 8
    // gives 100. Controls 4 to 7 form the second line, which shows dashes whatever their values.
    for (int i = 0; i < 16; ++i)
        controls.at(i)->rawValue = int16_t(100 * i - 700);
    DebugForm form;
    form.update(DebugForm::UpdatePeriodMs);
    const char* expected[DebugForm::LineCount][DebugForm::ColumnCount] = {
        {"-700", "-600", "-500", "-400"},
        {"-", "-", "-", "-"},
        {"100", "200", "300", "400"},
        {"500", "600", "700", "800"}};
    for (int line = 0; line < DebugForm::LineCount; ++line)
        for (int column = 0; column < DebugForm::ColumnCount; ++column)
            EXPECT_STREQ(form.values[line][column]->text.c_str(), expected[line][column]);
    EXPECT_STREQ(form.internalMemory->text.c_str(), "N/A");
    EXPECT_NE(std::string(form.externalMemory->text.c_str()).find(" / "), std::string::npos);
    EXPECT_STREQ(form.title->c_str(), "Menu");
    form.externalMemory->text.assign("12.0KB / 8.0MB"); // the heap use varies
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("debug_page"));
}

TEST_F(DebugFormTest, OnlyF5AndEscAreHandled)
{
    DebugForm form;
    EXPECT_FALSE(form.handleEvent(KEY_UP, 1));
    EXPECT_FALSE(form.handleEvent(KEY_ENTER, 1));
    harness->holdKey(KEY_UP, 200, 260);
    harness->holdKey(KEY_ESC, 400, 460);
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<DebugForm>(), true);
    // ESC at 400 ms has to end the run; the fallback would end it at 3000 ms.
    EXPECT_LT(harness->clock.now, 1000);
}

} // namespace
