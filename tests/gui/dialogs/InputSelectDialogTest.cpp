/*
 * Tests the dialog that assigns an input source to a switch item. The dialog edits a working copy
 * of the caller's item: a new item waits for a control to be moved, while the soft keys change
 * mode, range, threshold and direction. The caller's item is written when the change is accepted
 * with F5 or by answering yes after Esc. Most tests set control values and call the dialog
 * directly; the Esc test runs the firmware loop, and the drawing tests compare pixels and golden
 * pictures.
 */
#include "../InputSourceTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/dialogs/InputSelectDialog.h"
#include "gui/dialogs/InputSourceIcons.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>

namespace {

using namespace input_source_test;

class InputSelectDialogTest : public InputSourceFixture
{
protected:
    void SetUp() override
    {
        InputSourceFixture::SetUp();
        registerDialogForms(); // the apply question is the loop's message box
    }
    // Calls the dialog directly, without the loop, and ignores whether the key was handled.
    static void press(InputSelectDialog& dialog, int key) { dialog.handleEvent(key, 1); }
    // A logical source (logical switch 1) in threshold mode.
    static SwitchItem logicalSource(int16_t threshold)
    {
        SwitchItem item(false, false);
        item.assignSource(SwitchItem::KindLogicalSwitchFirst, threshold, 0);
        return item;
    }
};

TEST_F(InputSelectDialogTest, NewItemDetectsAMovedSwitchButNotASmallStickMove)
{
    SwitchItem target(false, false);
    // Set before the dialog is built, because detection measures movement from the position it
    // finds at its start.
    control(ThreePositionSlot).value = -4000;
    InputSelectDialog dialog(&target);
    EXPECT_TRUE(dialog.detecting);
    EXPECT_FALSE(dialog.isListPage());
    EXPECT_EQ(dialog.softKeys[0].icon(), &builtinIcon(BuiltinIcon::Add));

    // A stick at 1999 is still too little to be taken; the next test moves one to -2100, which is
    // enough.
    control(StickSlot).value = 1999;
    dialog.update(50);
    EXPECT_TRUE(dialog.detecting);

    control(ThreePositionSlot).value = 0; // from -4000 to the middle
    dialog.update(50);
    EXPECT_FALSE(dialog.detecting);
    EXPECT_TRUE(dialog.changed);
    EXPECT_EQ(dialog.item.inputIndex, ThreePositionSlot);
    EXPECT_EQ(dialog.item.controlId, control(ThreePositionSlot).id);
    // The threshold is the switch's new position, here the middle.
    EXPECT_EQ(dialog.item.threshold, 0);
    EXPECT_FALSE(dialog.item.hasFlag(SwitchItem::FlagThresholdMode));
    EXPECT_FALSE(target.isAssigned()); // only the working copy changed
}

TEST_F(InputSelectDialogTest, ProportionalRequestTakesAStickAndKeepsTheRange)
{
    for (bool fullRange : {true, false}) {
        SwitchItem target = proportionalSource(StickSlot, fullRange);
        // Removing the control makes the item unassigned but keeps its proportional and range
        // flags, so the dialog starts by detecting and has a range to preserve.
        target.controlId = 0;
        target.inputIndex = SwitchItem::NoInput;
        InputSelectDialog dialog(&target);
        ASSERT_TRUE(dialog.detecting);
        control(StickSlot + 2).value = -2100;
        dialog.update(50);
        EXPECT_FALSE(dialog.detecting);
        EXPECT_EQ(dialog.item.inputIndex, StickSlot + 2);
        // A proportional source does not take the stick's -2100 as a threshold.
        EXPECT_EQ(dialog.item.threshold, 0);
        EXPECT_EQ(dialog.item.hasFlag(SwitchItem::FlagFullRange), fullRange);
        // Back to rest, or the next round's dialog would start from -2100 and see no movement.
        control(StickSlot + 2).value = 0;
    }
}

TEST_F(InputSelectDialogTest, ListPageRearmsDetectionOnItsWayBack)
{
    InputSelectDialog dialog(nullptr);
    press(dialog, KEY_1);
    EXPECT_TRUE(dialog.isListPage());
    EXPECT_EQ(dialog.softKeys[0].kind, SoftKey::IconOn);
    control(TwoPositionSlot).value = 4000; // moved while the lists were shown
    dialog.update(50);
    EXPECT_TRUE(dialog.detecting);
    press(dialog, KEY_ESC);
    EXPECT_FALSE(dialog.isListPage());
    // Returning from the lists takes the present positions as the new start, so the switch moved
    // in the meantime no longer counts as a movement.
    dialog.update(50);
    EXPECT_TRUE(dialog.detecting);
}

TEST_F(InputSelectDialogTest, UpDownMoveOnlyALogicalThreshold)
{
    struct Case
    {
        const char* what;
        SwitchItem item;
        int presses;
        int key;
        int16_t expected;
    } cases[] = {
        {"proportional", proportionalSource(StickSlot, true), 1, KEY_UP, 0},
        {"switch position", physicalSwitch(ThreePositionSlot, 4000), 1, KEY_DOWN, 4000},
        {"logical up", logicalSource(1000), 2, KEY_UP, 1080},
        {"logical down", logicalSource(-3980), 2, KEY_DOWN, -4000},
        {"logical top", logicalSource(3990), 1, KEY_UP, 4000},
    };
    // One press moves a logical threshold by 40: 1000 becomes 1080 after two. The ends hold at
    // 4000 either way: -3980 - 40 would be -4020 and becomes -4000, and 3990 + 40 becomes 4000.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSelectDialog dialog(&c.item);
        for (int i = 0; i < c.presses; ++i)
            EXPECT_TRUE(dialog.handleEvent(c.key, 1));
        EXPECT_EQ(dialog.item.threshold, c.expected);
        // c.item is the caller's item and still holds the old threshold, so comparing with it
        // tells whether a change was due.
        EXPECT_EQ(dialog.changed, c.expected != c.item.threshold);
    }
    InputSelectDialog empty(nullptr);
    press(empty, KEY_UP);
    EXPECT_FALSE(empty.changed);
}

TEST_F(InputSelectDialogTest, ThresholdPercentRoundsTheRemainder)
{
    // One percent is 40 units. 1020 leaves a remainder of 20, exactly half, and stays at 25; 1021
    // leaves 21 and becomes 26. Negative values are not rounded away from zero, so -1021 gives
    // -25.
    const int32_t cases[][2] = {{1000, 25}, {1020, 25}, {1021, 26}, {-1021, -25}, {4000, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(InputSelectDialog::roundedPercent(c[0]), c[1]) << c[0];
}

TEST_F(InputSelectDialogTest, EscAsksOnlyAfterAChangeAndYesCopies)
{
    struct Case
    {
        bool change;
        uint32_t answer; // key for the question, 0 = none expected
        int16_t expected;
    } cases[] = {{false, 0, 1000}, {true, KEY_5, 1040}, {true, KEY_ESC, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The old harness is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        SwitchItem target = logicalSource(1000);
        bool asked = false;
        if (c.change)
            harness->holdKey(KEY_UP, 100, 130);
        harness->holdKey(KEY_ESC, 300, 350);
        harness->at(500, [&] {
            // Looked up at 500, after Esc at 300 and before the answer at 600. Without a change
            // the dialog has already closed, and a cast of a null form gives null, so it counts as
            // not asked.
            asked = dynamic_cast<MessageBoxForm*>(harness->manager.topForm()) != nullptr;
        });
        if (c.answer)
            harness->holdKey(c.answer, 600, 650);
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(std::make_unique<InputSelectDialog>(&target), true);
        EXPECT_EQ(asked, c.change);
        EXPECT_EQ(target.threshold, c.expected);
        // The last pass lies before the forced close at 5000, so the dialog closed by itself.
        EXPECT_LT(harness->passes.back().timeMs, 5000);
    }
}

TEST_F(InputSelectDialogTest, F5AcceptsAndANullTargetOnlyViews)
{
    SwitchItem target = logicalSource(0);
    InputSelectDialog dialog(&target);
    press(dialog, KEY_3);
    EXPECT_TRUE(dialog.item.hasFlag(SwitchItem::FlagReverse));
    // F3 reverses the working copy alone; the target follows when F5 accepts.
    EXPECT_FALSE(target.hasFlag(SwitchItem::FlagReverse));
    press(dialog, KEY_5);
    EXPECT_TRUE(target.hasFlag(SwitchItem::FlagReverse));

    InputSelectDialog viewer(nullptr);
    press(viewer, KEY_5); // nothing to copy to
    EXPECT_FALSE(viewer.item.isAssigned());
}

TEST_F(InputSelectDialogTest, ClearWithoutProportionalPermissionKeepsTheControl)
{
    SwitchItem target = proportionalSource(StickSlot, true);
    // Leaves the item proportional but withdraws the permission to choose such a source anew.
    target.flags &= static_cast<uint8_t>(~SwitchItem::FlagProportionalAllowed);
    InputSelectDialog dialog(&target);
    ASSERT_FALSE(dialog.detecting);
    press(dialog, KEY_4);
    EXPECT_TRUE(dialog.detecting);
    EXPECT_TRUE(dialog.changed);
    EXPECT_EQ(dialog.item.controlId, control(StickSlot).id);
    control(StickSlot + 1).value = 3000;
    dialog.update(50);
    EXPECT_FALSE(dialog.detecting);
    // The movement ends detection, but the item keeps the first stick and does not take the one
    // that moved.
    EXPECT_EQ(dialog.item.controlId, control(StickSlot).id);
}

TEST_F(InputSelectDialogTest, ClearTakesThresholdAndRangeBackFromTheCaller)
{
    SwitchItem target = logicalSource(1200);
    target.flags &= static_cast<uint8_t>(~SwitchItem::FlagFullRange);
    InputSelectDialog dialog(&target);
    // Changes the working copy so that it differs from the caller's item in both values; otherwise
    // the checks after the clear key could not tell restoring from leaving alone.
    dialog.item.threshold = 2000;
    dialog.item.flags |= SwitchItem::FlagFullRange;
    press(dialog, KEY_4);
    EXPECT_FALSE(dialog.item.isAssigned());
    EXPECT_EQ(dialog.item.threshold, 1200);
    EXPECT_FALSE(dialog.item.hasFlag(SwitchItem::FlagFullRange));
}

TEST_F(InputSelectDialogTest, SoftKeysFollowTheItem)
{
    struct Case
    {
        const char* what;
        SwitchItem item;
        int32_t f1;
        int32_t f2;
        int32_t f3;
    } cases[] = {
        {"proportional full range", proportionalSource(StickSlot, true), SoftKey::TextOn,
         SoftKey::TextOn, SoftKey::TextKey},
        {"proportional half range", proportionalSource(StickSlot, false), SoftKey::TextKey,
         SoftKey::TextOn, SoftKey::TextKey},
        {"switch", physicalSwitch(TwoPositionSlot, 4000), SoftKey::IconKey, SoftKey::TextDisabled,
         SoftKey::TextKey},
        {"stick as switch", physicalSwitch(StickSlot, 0), SoftKey::IconKey, SoftKey::TextKey,
         SoftKey::TextKey},
    };
    // The range key exists for proportional sources; the others show an icon on F1. F2 is disabled
    // for a real switch, which cannot be proportional, but usable for a stick that serves as one.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSelectDialog dialog(&c.item);
        EXPECT_EQ(dialog.softKeys[0].kind, c.f1);
        EXPECT_EQ(dialog.softKeys[1].kind, c.f2);
        EXPECT_EQ(dialog.softKeys[2].kind, c.f3);
        EXPECT_EQ(dialog.softKeys[3].kind, SoftKey::TextKey);
        EXPECT_STREQ(dialog.softKeys[4].text()->c_str(), "Ok");
        press(dialog, KEY_3);
        // Reversing lights F3 for each kind of source.
        EXPECT_EQ(dialog.softKeys[2].kind, SoftKey::TextOn);
    }
    SwitchItem item = physicalSwitch(TwoPositionSlot, 4000);
    InputSelectDialog dialog(&item);
    EXPECT_EQ(dialog.softKeys[0].icon(), &inputSourceIcon(InputSourceIcon::SetPoint));
}

TEST_F(InputSelectDialogTest, PropKeyCyclesTheModes)
{
    // A stick used as a switch: position mode -> threshold mode -> position.
    SwitchItem stick = physicalSwitch(StickSlot, 0);
    InputSelectDialog dialog(&stick);
    press(dialog, KEY_2);
    EXPECT_TRUE(dialog.item.hasFlag(SwitchItem::FlagThresholdMode));
    press(dialog, KEY_2);
    EXPECT_FALSE(dialog.item.hasFlag(SwitchItem::FlagThresholdMode));

    // With permission: proportional on, then off into threshold mode at 0.
    SwitchItem allowed = physicalSwitch(StickSlot, 2000);
    // The same stick cycles differently with this flag: proportional mode becomes one of the
    // stops. Leaving it sets the threshold to 0, so the earlier 2000 is not restored.
    allowed.flags |= SwitchItem::FlagProportionalAllowed;
    InputSelectDialog second(&allowed);
    press(second, KEY_2);
    EXPECT_TRUE(second.item.hasFlag(SwitchItem::FlagProportional));
    press(second, KEY_2);
    EXPECT_FALSE(second.item.hasFlag(SwitchItem::FlagProportional));
    EXPECT_TRUE(second.item.hasFlag(SwitchItem::FlagThresholdMode));
    EXPECT_EQ(second.item.threshold, 0);
}

TEST_F(InputSelectDialogTest, F1SetsTheSetPointOrTheRange)
{
    control(ThreePositionSlot).value = 4000;
    SwitchItem position = physicalSwitch(ThreePositionSlot, -4000);
    InputSelectDialog first(&position);
    // F1 depends on the source: a switch takes its present position as the set point, a logical
    // source takes its current output, and a proportional one switches between full and half
    // range.
    press(first, KEY_1);
    EXPECT_EQ(first.item.threshold, 4000);

    appConfig().model.runtime.logicSwitches[0].output = 1234;
    SwitchItem logical = logicalSource(0);
    InputSelectDialog second(&logical);
    press(second, KEY_1);
    EXPECT_EQ(second.item.threshold, 1234);

    SwitchItem stick = proportionalSource(StickSlot, true);
    InputSelectDialog third(&stick);
    press(third, KEY_1);
    EXPECT_FALSE(third.item.hasFlag(SwitchItem::FlagFullRange));
    EXPECT_EQ(third.softKeys[0].kind, SoftKey::TextKey);
}

TEST_F(InputSelectDialogTest, TwoPositionSwitchShowsTwoBoxesAndReverseSwapsTheFill)
{
    SwitchItem item = physicalSwitch(TwoPositionSlot, 4000);
    // The switch stands at the item's set point, so the right-hand box is the filled one until the
    // direction is reversed.
    control(TwoPositionSlot).value = 4000;
    InputSelectDialog dialog(&item);
    const uint32_t focus = theme(ColourFocus);
    auto boxFilled = [&](int boxX) {
        // Content canvas at (10, 10 + title); boxes at y 80 within it.
        const int top = 10 + fontHeight(fontForRole(2)) + 25 + 80;
        // One sample decides for a box, 40 px right of its left edge and 10 px below its top. With
        // w = 460 the samples lie at x = 192 and 277 for the two boxes and at 235 for a middle
        // one.
        return pixel(10 + boxX + 40, top + 10) == focus;
    };
    const int w = 460;
    paint(dialog);
    EXPECT_TRUE(matchesGoldenScreen("input_select_two_position"));
    EXPECT_FALSE(boxFilled((w - 5) / 2 - 85));
    EXPECT_TRUE(boxFilled((w - 5) / 2));
    EXPECT_FALSE(boxFilled((w - 90) / 2)); // no middle box
    press(dialog, KEY_3);
    paint(dialog);
    EXPECT_TRUE(boxFilled((w - 5) / 2 - 85));
    EXPECT_FALSE(boxFilled((w - 5) / 2));
}

TEST_F(InputSelectDialogTest, MainPagesLookRight)
{
    {
        // Each block has its own dialog and sets the values its picture depends on before building
        // it, since both the item and the live control value are drawn.
        InputSelectDialog detecting(nullptr);
        paint(detecting);
        EXPECT_TRUE(matchesGoldenScreen("input_select_detecting"));
    }
    {
        // The output, 2400, is above the threshold of 1000, so the two can be told apart in the
        // picture.
        appConfig().model.runtime.logicSwitches[0].output = 2400;
        SwitchItem logical = logicalSource(1000);
        InputSelectDialog threshold(&logical);
        paint(threshold);
        EXPECT_TRUE(matchesGoldenScreen("input_select_threshold"));
    }
    {
        control(StickSlot).value = -1500;
        SwitchItem stick = proportionalSource(StickSlot, true);
        InputSelectDialog proportional(&stick);
        paint(proportional);
        EXPECT_TRUE(matchesGoldenScreen("input_select_proportional"));
    }
}

} // namespace
