/*
 * Checks a popup list that picks one item of a Selectbox. Some tests build the dialog directly
 * over a local box and read its rows, fonts and soft keys. The others schedule key presses and
 * probes by time on the harness, then push a HostForm around the box. That push runs the loop and
 * returns once everything has closed, so the whole schedule must be set up first and results are
 * compared afterwards. A log attached to the box shows whether its selection was changed by the
 * user.
 */
#include "../ValueBoxTestSupport.h"

#include "gui/Keys.h"
#include "gui/dialogs/OptionListDialog.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "support/GoldenImage.h"

namespace {

using namespace value_box_test;

const char* const Sources[] = {"Throttle", "Rudder", "Elevator", "Aileron", "Flaps"};

class OptionListDialogTest : public LoopFixture
{
protected:
    // A box over the five sources that opens the list, on item `index`.
    Selectbox* listBox(int index)
    {
        auto* box = new Selectbox(Sources, 5, fontForRole(0), false);
        box->opensList = 1;
        box->select(index);
        // Attached after the starting select, so the log holds just the changes made later.
        log.attach(*box);
        return box;
    }
    OptionListDialog* openDialog()
    {
        // The cast gives null when another kind of form is on top, which is how a test notices
        // that the list did not open.
        return dynamic_cast<OptionListDialog*>(harness->manager.topForm());
    }
    static int32_t rowFont(OptionListDialog& dialog, int row)
    {
        // The cast is unchecked: the row must exist and have its label as first child.
        return static_cast<Lbel*>(dialog.childAt(row)->childAt(0))->font;
    }

    ValueLog<Selectbox> log{[](Selectbox& b) { return b.selected; }};
};

TEST_F(OptionListDialogTest, LooksLikeASelectOptionPopup)
{
    Selectbox box(Sources, 5, fontForRole(0), false);
    box.select(2);
    OptionListDialog dialog(&box);
    EXPECT_STREQ(dialog.title->c_str(), "Select Option");
    EXPECT_STREQ(dialog.softKeys[0].text()->c_str(), "Esc");
    EXPECT_STREQ(dialog.softKeys[4].text()->c_str(), "Ok");
    EXPECT_EQ(dialog.softKeys[4].kind, SoftKey::TextKey);
    EXPECT_TRUE(dialog.softKeys[2].isEmpty());
    EXPECT_EQ(dialog.boxStyle, Frame::BoxRoundRect);
    EXPECT_EQ(dialog.backgroundColor, themeColor(ColourBox));
    ASSERT_EQ(dialog.childCount(), 5);
    EXPECT_EQ(dialog.focusIndex, 2);
    // The selected row stands out by its font: role 1 for row 2, role 0 for the rest.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(rowFont(dialog, row), fontForRole(row == 2 ? 1 : 0)) << row;
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(OptionListDialogTest, ChoosingAnotherItemSelectsItAndNotifies)
{
    Selectbox* box = listBox(2);
    int focusedOnOpen = -1;
    int64_t resultAfterClose = -1;
    bool editingAfterClose = true;
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->at(300, [&] {
        // A failed ASSERT leaves this lambda, not the test; focusedOnOpen then stays -1 and the
        // check after the loop fails as well.
        ASSERT_NE(openDialog(), nullptr);
        focusedOnOpen = openDialog()->focusIndex;
        EXPECT_TRUE(matchesGoldenScreen("option_list_dialog"));
    });
    harness->holdKey(KEY_DOWN, 400, 500); // the previous row
    harness->holdKey(KEY_ENTER, 600, 700);
    harness->at(800, [&] {
        resultAfterClose = harness->manager.lastResult;
        editingAfterClose = box->isEditing();
    });
    harness->closeEverythingAt(900);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);

    EXPECT_EQ(focusedOnOpen, 2);
    EXPECT_EQ(resultAfterClose, 1);
    EXPECT_FALSE(editingAfterClose);
    // Down moves the focus from row 2 to row 1, and Enter selects it: one notification, with the
    // value 1.
    EXPECT_EQ(log.values, (std::vector<int32_t>{1}));
}

TEST_F(OptionListDialogTest, LanguageNamesInTheirOwnScriptAreDrawn)
{
    // While English is selected the Latin font draws the Chinese and
    // Japanese names with the glyphs of the Chinese/Japanese face.
    const char* const languages[] = {"English", "Deutsch", "\xE4\xB8\xAD\xE6\x96\x87",
                                     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"};
    auto* box = new Selectbox(languages, 4, fontForRole(0), false);
    box->opensList = 1;
    box->select(0);
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->at(300, [&] {
        ASSERT_NE(openDialog(), nullptr);
        EXPECT_TRUE(matchesGoldenScreen("option_list_languages"));
    });
    harness->closeEverythingAt(400);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);
}

TEST_F(OptionListDialogTest, SameItemOrEscapeChangesNothing)
{
    // KEY_ENTER and KEY_5 choose the focused item, which is the one already selected; KEY_ESC and
    // KEY_1 leave the list.
    for (uint32_t key : {KEY_ENTER, KEY_5, KEY_ESC, KEY_1}) {
        SCOPED_TRACE(key);
        // The old harness goes before the new one is built; a plain assignment would have both
        // alive for a moment.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        log.values.clear();
        Selectbox* box = listBox(2);
        int formsWhileOpen = 0;
        int formsAfter = 0;
        int selectedAfter = -1;
        harness->holdKey(KEY_ENTER, 100, 200);
        harness->at(300, [&] { formsWhileOpen = harness->manager.formCount(); });
        harness->holdKey(key, 400, 500);
        harness->at(600, [&] {
            formsAfter = harness->manager.formCount();
            selectedAfter = box->selected;
        });
        harness->closeEverythingAt(700);
        harness->manager.pushForm(std::make_unique<HostForm>(box), false);
        // The host form and the dialog over it; afterwards the host form alone remains.
        EXPECT_EQ(formsWhileOpen, 2);
        EXPECT_EQ(formsAfter, 1);
        EXPECT_TRUE(log.values.empty());
        EXPECT_EQ(selectedAfter, 2);
    }
}

TEST_F(OptionListDialogTest, EmptyBoxGivesAnEmptyList)
{
    // A count of 0 leaves nothing to select, so the selection is -1 even though the array has
    // entries.
    Selectbox box(Sources, 0, fontForRole(0), false);
    OptionListDialog dialog(&box);
    EXPECT_EQ(dialog.childCount(), 0);
    // Enter is reported as handled although there is no row to choose, and the result stays 0.
    EXPECT_TRUE(dialog.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(box.selected, -1);
}

} // namespace
