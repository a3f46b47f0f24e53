/*
 * Runs the form both inside the loop harness and by direct calls, and judges it mainly by the
 * command byte it leaves in systemState().rfCommand. A harness test schedules keys and probes by
 * time first and then calls open(), which returns when the loop has ended, so the checks after it
 * see the final state. Receiver flags and terminal lines are process-wide, so they are put back
 * around every test. In the byte, bit 0 is the mode, bits 1 and 2 the target, and the high four
 * bits the buttons, which read 0 while held.
 */
#include "devices/explorer/OrvoboxForm.h"

#include "devices/explorer/DeviceExplorerRegistration.h"
#include "gui/Keys.h"
#include "mainmenu/MainMenuTestSupport.h"
#include "model/system/SystemStatus.h"
#include "model/system/TerminalBoxLines.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class OrvoboxFormTest : public MainMenuFixture
{
protected:
    // Both receiver flags start cleared, which leaves the form a single target; tests that need
    // more targets call setReceivers() themselves.
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        registerDeviceExplorerForms();
        systemState().rfCommand = 0;
        setReceivers(false, false);
    }
    void TearDown() override
    {
        setReceivers(false, false);
        terminalBoxLines() = TerminalBoxLines();
        MainMenuFixture::TearDown();
    }

    // Changes one bit in each flag word and keeps the others. The casts narrow the int result of
    // the bit operations back to the width of the fields.
    static void setReceivers(bool second, bool receiver900)
    {
        Model& model = appConfig().model;
        model.modelFlags =
            static_cast<uint16_t>(second ? model.modelFlags | Model::FlagDoublePath
                                         : model.modelFlags & ~Model::FlagDoublePath);
        model.receiverFlags =
            static_cast<uint8_t>(receiver900 ? model.receiverFlags | Model::Receiver900Enabled
                                             : model.receiverFlags & ~Model::Receiver900Enabled);
    }
    // Must come after the script is set up, because the loop runs inside this call.
    void open() { harness->manager.pushForm(FormTable::create(form_key::Orvobox), true); }
};

TEST_F(OrvoboxFormTest, HeldKeysAreTheButtonBitsOfTheRfCommandByte)
{
    struct Case
    {
        uint32_t held;
        uint8_t command;
    };
    // The keys are active low and not in bit order: 1 clears bit 7, 3 clears bit 6, 4 clears bit 5
    // and 2 clears bit 4. Keys 1 and 3 together turn 0xF1 into 0x31, and all four leave just the
    // mode bit, 0x01.
    const Case cases[] = {
        {KEY_1 | KEY_3, 0x31},
        {KEY_2, 0xE1},
        {KEY_4, 0xD1},
        {0, 0xF1},
        {KEY_1 | KEY_2 | KEY_3 | KEY_4, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        harness = std::make_unique<LoopHarness>();
        uint8_t seen = 0;
        harness->maskAt(300, c.held);
        // The byte is sampled between the press at 300 and the release at 600; after open() it
        // would already hold the closing value.
        harness->at(500, [&] { seen = systemState().rfCommand; });
        harness->maskAt(600, 0);
        harness->closeEverythingAt(800);
        open();
        EXPECT_EQ(seen, c.command);
        EXPECT_EQ(systemState().rfCommand, 0xF0); // mode off, buttons released
    }
}

TEST_F(OrvoboxFormTest, F5SwitchesAmongTheReceiversTheModelUses)
{
    struct Case
    {
        bool second;
        bool receiver900;
        std::vector<std::string> labels; // before and after each F5
        std::vector<int> targets;
    };
    // Target numbers are fixed per receiver and not positions in the cycle: OB 900 is 2 even when
    // OB 2 is not in use and the switch goes straight from 0 to 2.
    const Case cases[] = {
        {false, true, {"OB 1", "OB 900", "OB 1"}, {0, 2, 0}},
        {true, false, {"OB 1", "OB 2", "OB 1"}, {0, 1, 0}},
        {true, true, {"OB 1", "OB 2", "OB 900", "OB 1"}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.size());
        setReceivers(c.second, c.receiver900);
        OrvoboxForm form;
        // The first pass presses nothing and checks the initial target; each later pass presses F5
        // once, and the last label shows the wrap back to OB 1.
        for (size_t i = 0; i < c.labels.size(); ++i) {
            if (i > 0) {
                EXPECT_TRUE(form.handleEvent(KEY_5, 0));
            }
            EXPECT_EQ(form.targetLabel().c_str(), c.labels[i]);
            EXPECT_EQ(form.softKeys[4].text(), &form.targetLabel());
            // The command byte is read after an update, which is where the new target is expected
            // to have reached it.
            form.update(20);
            EXPECT_EQ((systemState().rfCommand >> 1) & 0x03, c.targets[i]);
            EXPECT_FALSE(form.isLeaving());
        }
    }
}

// With one target there is nothing to switch among, so the fifth key carries the OK label and
// leaves like ESC does.
TEST_F(OrvoboxFormTest, EscOrAPlainOkLeavesAfterElevenReleasedUpdates)
{
    for (uint32_t key : {KEY_ESC, KEY_5}) {
        SCOPED_TRACE(key);
        harness = std::make_unique<LoopHarness>();
        std::vector<uint8_t> leaving;
        harness->maskAt(300, key);
        harness->maskAt(400, 0);
        // The label is checked at 320, while the key is still down and the form is still on the
        // stack.
        harness->at(320, [&] {
            auto* form = dynamic_cast<OrvoboxForm*>(harness->manager.topForm());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->targetLabel().c_str(), uiText(TextId::Ok));
        });
        harness->closeEverythingAt(2000);
        // The hook already installed is copied into the capture before the assignment replaces it,
        // and is called first, so the harness keeps its own work after each sleep.
        harness->clock.afterSleep = [&, previous = harness->clock.afterSleep] {
            previous();
            // Samples start after the press and stop once the form is gone, because the byte then
            // changes to 0xF0.
            if (harness->clock.now > 300 && harness->manager.formCount() > 0)
                leaving.push_back(systemState().rfCommand);
        };
        open();
        const int64_t closedAt = harness->passes.back().timeMs; // the loop ends with the form
        // Eleven updates of 20 ms take 220 ms, so a press at 300 should close the form near 520;
        // the bounds of 500 and 600 leave room for the pass on which the key is seen.
        EXPECT_GE(closedAt, 300 + 200);
        EXPECT_LE(closedAt, 300 + 300);
        ASSERT_GE(leaving.size(), 10u); // about 220 ms of 20 ms passes
        for (uint8_t command : leaving)
            EXPECT_EQ(command, OrvoboxForm::ReleasedCommand);
        EXPECT_EQ(systemState().rfCommand, 0xF0);
    }
}

TEST_F(OrvoboxFormTest, EngagedModelLockAsksAndClosesWhenStillLocked)
{
    // Static, so that the captureless lambda below can count in it; it is zeroed separately
    // because a static keeps its value if the test runs again in the same process.
    static int asked = 0;
    asked = 0;
    FormTable::add(form_key::ModelLock, [](ModelLockMode) -> std::unique_ptr<Form> {
        ++asked;
        return std::make_unique<AnsweringForm>(0);
    });
    // A nonzero code engages the lock. The form registered above answers 0, which leaves the model
    // locked.
    appConfig().modelLockCode = 1;
    harness->closeEverythingAt(3000);
    open();
    EXPECT_EQ(asked, 1);
    // Ending before 500 shows that the form closed by itself and not through the scripted close at
    // 3000.
    EXPECT_LT(harness->passes.back().timeMs, 500);
    EXPECT_EQ(systemState().rfCommand & 0x01, 0);
}

TEST_F(OrvoboxFormTest, ShowsTheTargetLinesInCells)
{
    // The lines are fixed-length cells, so LineLength bytes are copied whatever the text holds;
    // TearDown() restores the shared lines.
    std::memcpy(terminalBoxLines().lines[0], "Ch1 Servo   +100", TerminalBoxLines::LineLength);
    std::memcpy(terminalBoxLines().lines[1], "  \x7E Reverse \x7F  ", TerminalBoxLines::LineLength);
    OrvoboxForm form;
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("orvobox"));
}

} // namespace
