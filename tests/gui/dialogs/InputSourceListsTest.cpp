/*
 * Drives InputSelectDialog by key events and checks the rows, labels, live value boxes and
 * resulting item of its category lists. A test opens a category through the fixture's helper, then
 * either calls update to refresh the boxes or presses F5 to turn the focused row into dialog.item.
 * Row 0 of an opened list is the Back row, so entries count from 1. The dialog shows the model
 * held in the global configuration, so values written there must be in place before the update or
 * the opening that is meant to show them.
 */
#include "../InputSourceTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/dialogs/InputSelectDialog.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/FlightMode.h"
#include "model/record/ModelFunction.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

using namespace input_source_test;
using Dialog = InputSelectDialog;

// A failed ASSERT inside these helpers only leaves the helper itself; the calling test carries on
// with the dialog in whatever state it reached.
class InputSourceListsTest : public InputSourceFixture
{
protected:
    static Model& model() { return appConfig().model; }
    // Opens the list page and the category on row `categoryRow` the way
    // the user does: F1, focus, Enter, and the paint that rebuilds.
    static void openCategory(Dialog& dialog, int categoryRow)
    {
        // F1 is sent only from outside the list page, so the helper can be called again after Esc
        // has brought the category page back.
        if (!dialog.isListPage())
            dialog.handleEvent(KEY_1, 1);
        ASSERT_TRUE(dialog.childAt(categoryRow)->focus());
        dialog.handleEvent(KEY_ENTER, 1);
        // Enter only requests the new rows; the paint builds them and clears the request. Without
        // that paint the row indexes would still address the category page.
        ASSERT_TRUE(dialog.rebuildRequested);
        paint(dialog);
        ASSERT_FALSE(dialog.rebuildRequested);
    }
    // Chooses row `row` of the open list with F5.
    static void choose(Dialog& dialog, int row)
    {
        // Stops before childAt is asked for a row past the end, and prints the category so a short
        // list can be identified.
        ASSERT_LT(row, dialog.childCount()) << dialog.category;
        ASSERT_TRUE(dialog.childAt(row)->focus());
        dialog.handleEvent(KEY_5, 1);
    }
    static std::string shortLabel(Dialog& dialog, int row)
    {
        auto* line = static_cast<Row*>(dialog.childAt(row));
        // The casts are unchecked: the row must be a Row whose first child is an Lbel.
        return static_cast<Lbel*>(line->children[0])->text.c_str();
    }
    static std::string name(Dialog& dialog, int row)
    {
        auto* line = static_cast<Row*>(dialog.childAt(row));
        // Counted from the end because the name stands just before the value widget; in a row of
        // three children that is index 1.
        return static_cast<Lbel*>(line->children[line->count - 2])->text.c_str();
    }
    static Intbox* box(Dialog& dialog, int row)
    {
        auto* line = static_cast<Row*>(dialog.childAt(row));
        // Gives null when the last child is no Intbox. Callers dereference the result directly, so
        // use it only on lists whose rows end in one.
        return dynamic_cast<Intbox*>(line->children[line->count - 1]);
    }
};

// With the voice category left out, the later categories move up one row, so row 6 opens UserApps.
// Code that handles a row has to go through rowCategory and must not take the row number for the
// category.
TEST_F(InputSourceListsTest, CategoryPageListsTwelveOrElevenWithoutVoice)
{
    Dialog dialog(nullptr);
    EXPECT_EQ(dialog.childCount(), 12);
    auto title = [&](int row) {
        auto* line = static_cast<Row*>(dialog.childAt(row));
        return std::string(static_cast<TextLabel*>(line->children[1])->text.c_str());
    };
    EXPECT_EQ(title(0), "Logical Switches");
    EXPECT_EQ(title(6), "Voice Commands");
    EXPECT_EQ(title(11), "Timers");

    SwitchItem noVoice(false, true);
    Dialog without(&noVoice);
    EXPECT_EQ(without.childCount(), 11);
    EXPECT_EQ(without.rowCategory[6], Dialog::UserApps);
    openCategory(without, 6);
    EXPECT_EQ(without.category, Dialog::UserApps);
}

// Most kinds here number the control themselves: sequencer 10 gives kind 89 with id 0. Channels
// share one kind and carry a zero-based index instead, so row 3 gives kind 78 with id 2. The MAX
// row follows the 24 logical switches and the Back row, 1 + 24 = 25, which is why their count is
// asserted first.
TEST_F(InputSourceListsTest, RowsYieldTheirKindsAndIds)
{
    ASSERT_EQ(model().logicSwitches.count(), 24);
    struct Case
    {
        int categoryRow;
        int row;
        int kind;
        int16_t id;
    } cases[] = {
        {0, 1, 0, 0},    // logical switch 1
        {0, 25, 127, 0}, // the MAX row
        {1, 8, 71, 0},   // accelerometer "GHi"
        {2, 10, 89, 0},  // sequencer 10
        {3, 1, 90, 0},   // PPM input 1
        {4, 6, 111, 0},  // digital trim 6
        {5, 2, 49, 0},   // telemetry control 2
        {6, 1, 32, 0},   // voice command 1
        {7, 10, 125, 0}, // Lua control 10
        {9, 3, 78, 2},   // channel 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SwitchItem target(false, false);
        Dialog dialog(&target);
        openCategory(dialog, c.categoryRow);
        choose(dialog, c.row);
        // Choosing a row also leaves the list page, and the item starts with threshold 0 and no
        // input index.
        EXPECT_FALSE(dialog.isListPage());
        EXPECT_FALSE(dialog.detecting);
        EXPECT_TRUE(dialog.changed);
        EXPECT_EQ(dialog.item.kind, c.kind);
        EXPECT_EQ(dialog.item.controlId, c.id);
        EXPECT_EQ(dialog.item.threshold, 0);
        EXPECT_EQ(dialog.item.inputIndex, SwitchItem::NoInput);
        EXPECT_TRUE(dialog.item.hasFlag(SwitchItem::FlagThresholdMode));
        EXPECT_EQ(dialog.category, dialog.rowCategory[c.categoryRow]); // kept for next time
    }
}

TEST_F(InputSourceListsTest, BackRowAndEscReturnToTheOpeningCategory)
{
    Dialog dialog(nullptr);
    openCategory(dialog, 4);
    // The Back row and six trims.
    EXPECT_EQ(dialog.childCount(), 7);
    EXPECT_EQ(dialog.focusIndex, 0); // the Back row
    // Esc switches back at once, while Enter on the Back row needs a paint before the category
    // page is there. Both put the focus on the category that was open, and a second Esc leaves the
    // list page.
    dialog.handleEvent(KEY_ESC, 1);
    EXPECT_EQ(dialog.category, Dialog::CategoryPage);
    EXPECT_EQ(dialog.focusIndex, 4);
    openCategory(dialog, 4);
    dialog.handleEvent(KEY_ENTER, 1); // Enter on the Back row
    paint(dialog);
    EXPECT_EQ(dialog.category, Dialog::CategoryPage);
    EXPECT_EQ(dialog.focusIndex, 4);
    dialog.handleEvent(KEY_ESC, 1);
    EXPECT_FALSE(dialog.isListPage());
}

TEST_F(InputSourceListsTest, VoiceCommandRowShowsItsRecognition)
{
    // The active bit and the recognised number both point at command 1, so only row 1 reads 100
    // and shows its box; row 2 stays at 0 and hidden.
    model().voiceRec.active = 1 << 1;
    appConfig().voiceCommands.recognisedCommand = 1;
    Dialog dialog(nullptr);
    openCategory(dialog, 6);
    EXPECT_EQ(shortLabel(dialog, 1), "V01");
    dialog.update(50);
    EXPECT_EQ(box(dialog, 1)->value, 100);
    EXPECT_TRUE(box(dialog, 1)->isVisible());
    EXPECT_EQ(box(dialog, 2)->value, 0);
    EXPECT_FALSE(box(dialog, 2)->isVisible());
    // The configuration is global, so the recognition is undone by hand.
    appConfig().voiceCommands.recognisedCommand = -1;
    model().voiceRec.active = 0;
}

TEST_F(InputSourceListsTest, ChannelListHonoursThe24ChannelOption)
{
    ASSERT_EQ(model().servos.count(), 24);
    model().servos[1].servoCode = 258;
    model().runtime.servos[1].output = 1000;
    Dialog dialog(nullptr);
    openCategory(dialog, 9);
    EXPECT_EQ(dialog.childCount(), 1 + 16);
    EXPECT_EQ(shortLabel(dialog, 2), "O2");
    EXPECT_EQ(name(dialog, 2), "Aileron 2 (2)");
    dialog.update(50);
    // Outputs are shown as a percentage of 4000: 1000 / 40 = 25.
    EXPECT_EQ(box(dialog, 2)->value, 25);
    // The option changes while the old list is open; leaving and reopening it rebuilds the rows,
    // which go from 16 to 24 channels.
    model().channelOptions |= Model::Channel24;
    dialog.handleEvent(KEY_ESC, 1);
    openCategory(dialog, 9);
    EXPECT_EQ(dialog.childCount(), 1 + 24);
    EXPECT_EQ(shortLabel(dialog, 24), "O24");
    model().channelOptions = 0;
}

// Row numbers differ from model indexes here: mode 1 comes first and mode 0 last, so row 2 must
// yield the id of flightModes[0].
TEST_F(InputSourceListsTest, FlightModesEndWithModeZero)
{
    FlightMode extra;
    extra.label = "Landing";
    ASSERT_EQ(model().addFlightMode(extra), 0);
    const int16_t zeroId = model().flightModes[0].id;
    const int16_t landingId = model().flightModes[1].id;
    SwitchItem target(false, false);
    Dialog dialog(&target);
    openCategory(dialog, 10);
    ASSERT_EQ(dialog.childCount(), 3);
    EXPECT_EQ(shortLabel(dialog, 1), "FM1");
    EXPECT_EQ(shortLabel(dialog, 2), "FM0");
    auto* line = static_cast<Row*>(dialog.childAt(1));
    EXPECT_NE(dynamic_cast<Inputbox*>(line->children[line->count - 1]), nullptr);
    choose(dialog, 2);
    EXPECT_EQ(dialog.item.kind, SwitchItem::KindFlightMode);
    EXPECT_EQ(dialog.item.controlId, zeroId);
    // Equal ids would let the check above pass for the wrong mode.
    EXPECT_NE(zeroId, landingId);
}

// The list holds Back, the one function added and, for an aircraft with a nonzero wing type, the
// butterfly row. A helicopter with wing type 2 still gets two rows.
TEST_F(InputSourceListsTest, ButterflyRowOnlyForWingedAeroplanes)
{
    ModelFunction ailerons(FunctionId::Ailerons);
    ailerons.label = "Ailerons";
    ASSERT_EQ(model().addFunction(ailerons), 0);
    struct Case
    {
        int32_t type;
        int32_t wing;
        int rows;
    } cases[] = {
        {Model::TypeAircraft, 0, 2}, {Model::TypeAircraft, 2, 3}, {Model::TypeHelicopter, 2, 2}};
    for (const Case& c : cases) {
        model().modelType = c.type;
        model().wingType = c.wing;
        SwitchItem target(false, false);
        Dialog dialog(&target);
        openCategory(dialog, 8);
        EXPECT_EQ(dialog.childCount(), c.rows);
        EXPECT_EQ(shortLabel(dialog, 1), "Ail");
        if (c.rows == 3) {
            EXPECT_EQ(shortLabel(dialog, 2), "But");
            model().runtime.brakeValue = -2000;
            dialog.update(50);
            // -2000 / 40 = -50; the sign is kept.
            EXPECT_EQ(box(dialog, 2)->value, -50);
            choose(dialog, 2);
            EXPECT_EQ(dialog.item.kind, SwitchItem::KindFunction);
            // Butterfly is no entry in the model's functions, so it is stored under a reserved id.
            EXPECT_EQ(dialog.item.controlId, SwitchItem::BrakeFunctionId);
        }
    }
    model().modelType = Model::TypeAircraft;
    model().wingType = 0;
    model().runtime.brakeValue = 0;
}

TEST_F(InputSourceListsTest, LiveValuesScaleAndShowTheirBoxes)
{
    model().runtime.logicSwitches[0].output = 4000;
    model().logicSwitches[0].state |= LogicSwitch::StateEnabled;
    // Checks rounding toward zero: -1999 / 40 is -49.975 and must show as -49.
    model().runtime.sequencers[2].output = -1999;
    model().runtime.telemetryControls[0].output = 2000;
    model().telemetryControls[0].flags = TelemetryControl::FlagEnabled;
    Dialog dialog(nullptr);
    struct Case
    {
        int categoryRow;
        int row;
        int32_t value;
        bool shown;
    } cases[] = {{0, 1, 100, true}, {0, 2, 0, false}, {2, 3, -49, true},
                 {5, 1, 50, true},  {5, 2, 0, false}, {7, 1, 0, false}};
    for (const Case& c : cases) {
        // Packs both numbers into one: 203 means category row 2, list row 3.
        SCOPED_TRACE(c.categoryRow * 100 + c.row);
        // One dialog serves the whole table, so the previous list has to be left before a category
        // row can be focused.
        if (dialog.category != Dialog::CategoryPage)
            dialog.handleEvent(KEY_ESC, 1);
        openCategory(dialog, c.categoryRow);
        dialog.update(50);
        EXPECT_EQ(box(dialog, c.row)->value, c.value);
        EXPECT_EQ(box(dialog, c.row)->isVisible(), c.shown);
    }
}

TEST_F(InputSourceListsTest, F5OnTheBackRowAcceptsAndCloses)
{
    SwitchItem target(false, false);
    Dialog dialog(&target);
    // Set on the dialog's own item, so the value reaches target only if F5 accepts. With the Back
    // row focused there is no source to choose, and the item is handed over as it stands.
    dialog.item.threshold = 1234;
    openCategory(dialog, 2);
    ASSERT_EQ(dialog.focusIndex, 0);
    dialog.handleEvent(KEY_5, 1);
    EXPECT_EQ(target.threshold, 1234);
}

TEST_F(InputSourceListsTest, PagesLookRight)
{
    Dialog dialog(nullptr);
    dialog.handleEvent(KEY_1, 1);
    paint(dialog);
    EXPECT_TRUE(matchesGoldenScreen("input_select_categories"));
    model().runtime.logicSwitches[0].output = 2000;
    model().logicSwitches[0].state |= LogicSwitch::StateEnabled;
    openCategory(dialog, 4);
    // The boxes take their values in update, so it has to run between opening the list and
    // painting the picture.
    dialog.update(50);
    paint(dialog);
    EXPECT_TRUE(matchesGoldenScreen("input_select_trims"));
    dialog.handleEvent(KEY_ESC, 1);
    openCategory(dialog, 9);
    dialog.update(50);
    paint(dialog);
    EXPECT_TRUE(matchesGoldenScreen("input_select_channels"));
}

} // namespace
