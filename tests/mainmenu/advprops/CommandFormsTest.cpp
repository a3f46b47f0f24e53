/*
 * Tests the screens for device commands: the overview, which adds, lists and deletes commands, and
 * the editor, which changes one in place. A DevCommand description goes into the overview's
 * constructor, which stores it as a Command in the running model; the tests then read the model's
 * list, the rows and the soft keys. The device registry and the message box answer are global, so
 * SetUp prepares them before each test. Tests that need the loop go through press(), which
 * schedules the keys first and then pushes the form until everything has closed.
 */
#include "mainmenu/advprops/AdvPropsTestSupport.h"

#include "devices/desc/DeviceRecords.h"
#include "devices/registry/DeviceRegistry.h"
#include "gui/FormHost.h"
#include "gui/Toast.h"
#include "gui/widgets/CommandListControl.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/CommandEditForm.h"
#include "mainmenu/advprops/CommandOverviewForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <string>
#include <vector>

namespace {

// SetUp enters GyroId into the registry and leaves UnknownId out, which gives the tests a device
// without a record.
constexpr uint32_t GyroId = 0x00A40012;
constexpr uint32_t UnknownId = 0x00B70003;

// Size 2, interval 5 and value 300 are fixed here, and the first test looks for the same numbers
// in the stored command.
DevCommand describedCommand(uint32_t device, uint16_t addr, uint8_t id, uint8_t flags,
                            const char* text)
{
    DevCommand command;
    command.deviceId = static_cast<int32_t>(device);
    command.addr = addr;
    command.id = id;
    command.size = 2;
    command.flags = flags;
    command.interval = 5;
    command.value = 300;
    command.text = text;
    return command;
}

// A page with one command list entry, as a device page shows it.
class CommandPage : public Form
{
public:
    explicit CommandPage(const DevCommand* command)
    {
        entry = new CommandListControl(command, fontForRole(0));
        addChild(entry);
    }
    bool handleEvent(int event, int repeat) override
    {
        // Closing is tried first and other keys go on to Form. press() relies on this, since its
        // last F5 has to close the outermost form.
        return closeOnOkOrEsc(event) || Form::handleEvent(event, repeat);
    }
    CommandListControl* entry;
};

class CommandFormsTest : public AdvPropsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as it clears the running model and registers the screens.
        // install() then puts the answering box into the form table and sets its answer back to
        // Yes.
        AdvPropsFixture::SetUp();
        installToastHandler();
        AnsweringMessageBox::install();
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(GyroId, 0, 0, 0, 0, 0, 0, "Gyro 3");
    }
    void TearDown() override
    {
        // The registry outlives the fixture, so the gyro would otherwise still be known in later
        // tests.
        deviceRegistry().reset(true);
        AdvPropsFixture::TearDown();
    }
    static Command& command(int i) { return model().commands[uint16_t(i)]; }
    // Building the overview is enough to add the command. The form is destroyed at the end of the
    // statement and the command stays in the model.
    static void add(const DevCommand& description) { CommandOverviewForm overview(&description); }

    // Three commands: two of the gyro, one of a device the registry does not
    // know.
    void addThree()
    {
        // The three differ in kind as well: Gain can be switched and used proportionally, Reset
        // can be switched, and Mode has neither flag.
        add(describedCommand(GyroId, 20, 1, DevCommand::EnableSwitch | DevCommand::Proportional,
                             "Gain"));
        add(describedCommand(GyroId, 24, 2, DevCommand::EnableSwitch, "Reset"));
        add(describedCommand(UnknownId, 4, 7, 0, "Mode"));
    }
    // Runs the loop: `keys` pressed one after another from 300 ms on, then
    // everything closed.
    void press(Form* form, const std::vector<uint32_t>& keys,
               const std::function<void()>& whileOpen = nullptr)
    {
        // Times count from the current clock, since a test may call this more than once. With two
        // keys they are pressed at 300 and 700, whileOpen runs at 1100, everything is closed at
        // 1500 and F5 follows at 1900; the loop must have ended before 2600.
        const int64_t start = harness->clock.now;
        int64_t at = start + 300;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 100);
            at += 400;
        }
        if (whileOpen)
            harness->at(at, whileOpen);
        // Closing all leaves the outermost form, which F5 closes.
        harness->closeEverythingAt(at + 400);
        harness->holdKey(KEY_5, at + 800, at + 900);
        // The manager takes over the raw pointer here and the loop runs inside this call. Callers
        // pass a form made with new and must not use it after press() returns.
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        EXPECT_LT(harness->clock.now, at + 1500) << "every form closed";
    }
};

} // namespace

TEST_F(CommandFormsTest, TheCommandListEntryOpensTheOverviewWhichAddsTheCommandOnce)
{
    const DevCommand gain = describedCommand(
        GyroId, 20, 1, DevCommand::EnableSwitch | DevCommand::Proportional, "Gain");
    bool overviewShown = false;
    // Enter opens the overview, F5 closes it and the second Enter opens it again for the same
    // description. The count of 1 below shows that the second opening found the command already
    // there.
    press(new CommandPage(&gain), {KEY_ENTER, KEY_5, KEY_ENTER}, [&] {
        overviewShown = dynamic_cast<CommandOverviewForm*>(harness->manager.topForm()) != nullptr;
    });
    EXPECT_TRUE(overviewShown);
    ASSERT_EQ(model().commands.count(), 1);
    const Command& added = command(0);
    EXPECT_EQ(added.deviceId, GyroId);
    EXPECT_EQ(added.address, 20);
    EXPECT_EQ(added.commandNumber, 1);
    EXPECT_EQ(added.size, 2);
    // The description's flags arrive as the model's own option bits: EnableSwitch as
    // OptionSwitchable, Proportional as OptionProportional.
    EXPECT_EQ(added.options, Command::OptionSwitchable | Command::OptionProportional);
    EXPECT_EQ(added.interval, 5);
    EXPECT_EQ(added.value, 300);
    EXPECT_STREQ(added.label.c_str(), "Gain");
    EXPECT_EQ(added.inputType, Command::InputControl);
    EXPECT_TRUE(added.control.hasFlag(SwitchItem::FlagProportionalAllowed));
}

TEST_F(CommandFormsTest, RowsAreGroupedByDeviceAndTheAddedCommandHasTheFocus)
{
    addThree();
    // Repeats the second command of addThree(), so nothing is added: the count stays at 3 and the
    // focus goes to that command's row.
    const DevCommand reset = describedCommand(GyroId, 24, 2, DevCommand::EnableSwitch, "Reset");
    CommandOverviewForm overview(&reset);
    ASSERT_EQ(overview.rowCount(), 5);
    // -1 marks a header. Row 0 heads the gyro with commands 0 and 1, row 3 heads the unknown
    // device with command 2.
    const int commands[] = {-1, 0, 1, -1, 2};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(overview.commandAt(row), commands[row]) << row;
    EXPECT_EQ(overview.focusIndex, 2);
    EXPECT_EQ(model().commands.count(), 3);
}

TEST_F(CommandFormsTest, SoftKeysAndTheLiveInputFollowTheFocusedRow)
{
    addThree();
    command(0).inputType = Command::InputConstant;
    command(0).constant = -50;
    // Written by hand, as this test runs no model tick. On the scale where 4000 is 100 %, -2000
    // matches the constant of -50 %.
    model().runtime.commands[0].currentValue = -2000;
    CommandOverviewForm overview(nullptr);
    // Row 0 is a header, so the focus starts on the first command below it.
    EXPECT_EQ(overview.focusIndex, 1);
    EXPECT_STREQ(overview.inputs[1]->commandLabel, "X:- 50%");
    EXPECT_EQ(overview.inputs[1]->commandValue, -2000);
    EXPECT_EQ(overview.softKeys[2].kind, SoftKey::IconKey);
    EXPECT_EQ(overview.softKeys[3].kind, SoftKey::TextKey);

    model().commands.clear();
    CommandOverviewForm empty(nullptr);
    EXPECT_EQ(empty.softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_EQ(empty.softKeys[3].kind, SoftKey::TextDisabled);
}

TEST_F(CommandFormsTest, DeletingTheLastCommandOfADeviceDropsItsHeader)
{
    addThree();
    struct Case
    {
        int64_t answer;
        int commands;
        int rows;
    };
    // The order matters because both cases use the same list. Answer 0 (No) leaves 3 commands in 5
    // rows; answer 1 then removes the unknown device's command and its header, which leaves 2
    // commands in 3 rows.
    const Case cases[] = {{0, 3, 5}, {1, 2, 3}};
    for (const Case& c : cases) {
        AnsweringMessageBox::answer = c.answer;
        auto* overview = new CommandOverviewForm(nullptr);
        int rows = 0;
        // Down to the unknown device's command, then F3.
        press(overview, {KEY_UP, KEY_UP, KEY_UP, KEY_3}, [&] {
            rows = dynamic_cast<CommandOverviewForm*>(harness->manager.topForm())->rowCount();
        });
        EXPECT_EQ(model().commands.count(), c.commands) << c.answer;
        EXPECT_EQ(rows, c.rows) << c.answer;
    }
    // The question was asked in both rounds, also in the one answered with No.
    EXPECT_EQ(AnsweringMessageBox::titles,
              std::vector<std::string>(2, uiText(TextId::ReallyDelete)));
    EXPECT_STREQ(command(1).label.c_str(), "Reset");
}

TEST_F(CommandFormsTest, AFullListRefusesANewCommand)
{
    // The counter goes into both address and number, so no command repeats an earlier one and the
    // list really fills up.
    for (int i = 0; i < Command::MaxCommands; ++i)
        add(describedCommand(GyroId, uint16_t(i), uint8_t(i), 0, "C"));
    add(describedCommand(GyroId, 99, 99, 0, "One too many"));
    EXPECT_EQ(model().commands.count(), Command::MaxCommands);
    EXPECT_STREQ(toastText.c_str(), uiText(TextId::LimitReachedAllSlots).c_str());
}

TEST_F(CommandFormsTest, TheEditorShowsTheRowsOfTheCommandsKindAndInput)
{
    // `modes` is the number of choices in the mode box, and the last three fields say which input
    // row is visible; at most one of them is. In the second case the input type is 2, yet the
    // control row shows, because a command that can just be switched has a single mode.
    struct Case
    {
        uint8_t flags;
        uint8_t inputType;
        int modes;
        bool modeEnabled;
        bool control, channel, constant;
    };
    constexpr uint8_t Proportional = DevCommand::EnableSwitch | DevCommand::Proportional;
    const Case cases[] = {
        {0, 0, 0, false, false, false, false},
        {DevCommand::EnableSwitch, 2, 1, false, true, false, false},
        {Proportional, 0, 3, true, true, false, false},
        {Proportional, 1, 3, true, false, true, false},
        {Proportional, 2, 3, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so the new command gets index 0. Its input type is set before the
        // editor is built, as the rows are checked right after construction.
        model().commands.clear();
        add(describedCommand(GyroId, 1, 1, c.flags, "Cmd"));
        command(0).inputType = c.inputType;
        CommandEditForm editor(0);
        EXPECT_EQ(editor.modeBox->count, c.modes) << int(c.flags) << int(c.inputType);
        EXPECT_EQ(editor.childAt(CommandEditForm::RowMode)->isEnabled(), c.modeEnabled);
        EXPECT_EQ(editor.childAt(CommandEditForm::RowControl)->isVisible(), c.control);
        EXPECT_EQ(editor.childAt(CommandEditForm::RowChannel)->isVisible(), c.channel);
        EXPECT_EQ(editor.childAt(CommandEditForm::RowConstant)->isVisible(), c.constant);
    }
}

TEST_F(CommandFormsTest, TheEditorWritesEveryChangeAtOnce)
{
    add(describedCommand(GyroId, 1, 1, DevCommand::EnableSwitch | DevCommand::Proportional,
                         "Gain"));
    add(describedCommand(GyroId, 2, 2, DevCommand::EnableSwitch, "Reset"));
    {
        CommandEditForm editor(0);
        // select() sets the box, and notifyHandler() then runs the form's handler as a user's
        // choice would. The number box below needs no such second call.
        editor.modeBox->select(Command::InputConstant);
        editor.modeBox->notifyHandler();
        EXPECT_EQ(command(0).inputType, Command::InputConstant);
        EXPECT_TRUE(editor.childAt(CommandEditForm::RowConstant)->isVisible());
        editor.constantBox->setValue(-125, true);
        EXPECT_EQ(command(0).constant, -125);
        // The mode is still the constant one, and the channel is stored all the same.
        editor.channelBox->select(3);
        editor.channelBox->notifyHandler();
        EXPECT_EQ(command(0).channel, 3);
    }
    CommandEditForm onOff(1);
    // A proportional pick, as the dialog gives it.
    onOff.controlBox->source.assign(1, SwitchItem::KindPhysical, false, true, true, false, 0,
                                    false);
    onOff.controlBox->source.flags |= SwitchItem::FlagProportionalAllowed;
    onOff.controlBox->notifyHandler();
    // Command 1 can be switched but not used proportionally, so the editor takes both flags off
    // the picked item and keeps its control id.
    EXPECT_FALSE(command(1).control.hasFlag(SwitchItem::FlagProportional));
    EXPECT_FALSE(command(1).control.hasFlag(SwitchItem::FlagProportionalAllowed));
    const int16_t controlId = command(1).control.controlId;
    EXPECT_EQ(controlId, 1);
    EXPECT_EQ(model().modified, 1);
}

TEST_F(CommandFormsTest, AnIndexWithoutACommandClosesTheEditor)
{
    // A fallback: if the editor stayed open, the loop would still end and the time check below
    // would fail, not hang.
    harness->closeEverythingAt(harness->clock.now + 3000);
    const int64_t start = harness->clock.now;
    harness->manager.pushForm(FormTable::create(form_key::CommandEdit, 5), true);
    EXPECT_LT(harness->clock.now, start + 500);
}

TEST_F(CommandFormsTest, LookRight)
{
    addThree();
    command(0).inputType = Command::InputConstant;
    command(0).constant = 50;
    // Half of 4000, to match the constant of 50 % set above.
    model().runtime.commands[0].currentValue = 2000;
    {
        CommandOverviewForm overview(nullptr);
        paintScreen(overview, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("command_overview"));
    }
    CommandEditForm editor(0);
    paintScreen(editor, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("command_edit"));
}
