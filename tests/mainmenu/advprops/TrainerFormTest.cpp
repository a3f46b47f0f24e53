/*
 * Exercises the trainer screen on a running model with two functions, from the mode selector down
 * to pairing, the channel tables and switching the transmission off. A choice in the form goes to
 * the model or to the radio's settings, and the tests check both together with the rows that
 * become visible. Message boxes are replaced by a form that gives a prepared answer and records
 * the question. Tests that depend on time first schedule keys and checks on the simulated clock
 * and then push the form, which runs until it is closed. Radio settings, link state and toast text
 * are global, so they are reset around each test.
 */
#include "mainmenu/advprops/RunningModelTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/TrainerForm.h"
#include "model/record/ModelEdit.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

// Mode selector entries.
constexpr int DefaultEntry = 0;
constexpr int StudentEntry = 1;
constexpr int TeacherEntry = 2;
constexpr int TeacherPpmEntry = 3;
constexpr int DoublePathEntry = 4;

// The answer the next message box gives: 0 for No, 1 for Yes. It is read when the box is created,
// so it has to be set before the key that asks.
int64_t messageAnswer = 0;
// The titles of the boxes asked for since SetUp(), in order. A test can tell from them that a
// question was asked and also that none was.
std::vector<std::string> questions;

// Takes the place of the real message box. A request without a title is noted as an empty string,
// so it still counts as a question.
std::unique_ptr<Form> answerMessage(MessageBoxRequest request)
{
    questions.emplace_back(request.title ? request.title->c_str() : "");
    return std::make_unique<AnsweringForm>(messageAnswer);
}

class TrainerFormTest : public RunningModelFixture
{
protected:
    // The base fixture has to come first, since the steps after it use the model and the form
    // table. The functions get the IDs 1 and 2 but are addressed from 0 afterwards, so function(1)
    // and functionRows[1] are both "Elevator".
    void SetUp() override
    {
        RunningModelFixture::SetUp();
        installToastHandler();
        resetRadio();
        Model& m = model();
        const char* labels[] = {"Aileron", "Elevator"};
        for (int16_t id : {1, 2}) {
            ModelFunction function(id);
            function.label = labels[id - 1];
            ASSERT_EQ(m.addFunction(function), 0);
        }
        // Cleared last, so the functions added above do not count as changes made by the form
        // under test.
        m.modified = 0;
        FormTable::add(form_key::MessageBox, answerMessage);
        questions.clear();
        messageAnswer = 1;
    }
    // Resets the radio before the base fixture goes, so a mode, a disabled module or a link set
    // here does not reach the next test.
    void TearDown() override
    {
        resetRadio();
        RunningModelFixture::TearDown();
    }
    // Puts the global state back to the default mode with all modules on, no receiver link and no
    // toast. Besides SetUp() and TearDown(), it is called between the cases of a loop.
    static void resetRadio()
    {
        Config& config = appConfig();
        config.wirelessMode = 0;
        config.setDisabledRfModules(0);
        systemState().link = ReceiverLink();
        config.statusMonitor.firstCheck = false; // no "Receiver Bound" on the first check
        setToastText(nullptr, 0);
    }
    static void choose(TrainerForm& form, int entry)
    {
        form.modeBox->select(entry);
        form.modeBox->notifyHandler();
    }
    // Gives Enter to the button itself, not to the form, so it works for a button in any row.
    static void press(Buttonbox* button)
    {
        button->focus();
        button->handleEvent(KEY_ENTER, 1);
    }
};

TEST_F(TrainerFormTest, OpeningWritesTheShownValuesBackOnce)
{
    TrainerForm form;
    EXPECT_EQ(form.modeBox->selected, DefaultEntry);
    EXPECT_EQ(form.functionRows.count(), 2);
    // Building the form is enough to mark the model. A test that wants to see whether a later
    // action marks it must clear the mark after the constructor has run.
    EXPECT_EQ(model().modified, 1);
    EXPECT_EQ(appConfig().wirelessMode, 0);
}

TEST_F(TrainerFormTest, ModeDecidesTheRows)
{
    const struct
    {
        int entry;
        // tables stands for the function and emulated control tables, teacherColumns for the extra
        // columns only a teacher needs. A student, for example, sees the tables without those
        // columns.
        bool trainerSwitch, secondary, alarm, backup, tables, teacherColumns;
    } cases[] = {
        {DefaultEntry, false, false, false, true, false, false},
        {StudentEntry, false, false, false, false, true, false},
        {TeacherEntry, true, true, false, true, true, true},
        {TeacherPpmEntry, true, false, false, true, true, true},
        {DoublePathEntry, false, true, true, true, false, false},
    };
    // Each case builds a new form on the state the case before left behind, so a mode also has to
    // undo whatever does not belong to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TrainerForm form;
        choose(form, c.entry);
        EXPECT_EQ(form.rows[1]->isVisible(), c.trainerSwitch);
        EXPECT_EQ(form.rows[3]->isVisible(), c.secondary);
        EXPECT_EQ(form.rows[7]->isVisible(), c.alarm);
        EXPECT_EQ(form.rows[4]->isVisible(), c.backup);
        // These two rows and the function's bar report as visible in every mode.
        EXPECT_TRUE(form.rows[2]->isVisible());
        EXPECT_TRUE(form.rows[8]->isVisible());
        EXPECT_EQ(form.rows[10]->isVisible(), c.tables);
        EXPECT_EQ(form.emulatedRows[0].row->isVisible(), c.tables);
        EXPECT_EQ(form.functionRows[0].value->isVisible(), c.teacherColumns);
        EXPECT_TRUE(form.functionRows[0].bar->isVisible());
        EXPECT_EQ(model().modelFlags & Model::FlagDoublePath ? 1 : 0,
                  c.entry == DoublePathEntry ? 1 : 0);
        // The selector's order differs from the stored numbers in the last two entries: entry 3
        // (teacher with PPM) is stored as 4 and entry 4 (Double Path) as 3. The other entries are
        // stored unchanged.
        EXPECT_EQ(appConfig().wirelessMode, c.entry == DoublePathEntry   ? 3
                                            : c.entry == TeacherPpmEntry ? 4
                                                                         : c.entry);
        // The next screen opens on the mode the model now runs in.
        EXPECT_EQ(TrainerForm().modeBox->selected, c.entry);
    }
}

// With a receiver link, Student needs a receiver that can be a student.
TEST_F(TrainerFormTest, StudentRefusedForAnUnsuitableReceiver)
{
    // The ID matters only while the receiver is linked: 0x1234 is refused with a link and accepted
    // without one. With a link, 0xA700 and 0x5AF12 pass and 0xA600 does not.
    const struct
    {
        int32_t receiverId;
        bool linked;
        bool accepted;
    } cases[] = {
        {0x1234, true, false}, {0xA700, true, true},  {0x5AF12, true, true},
        {0xA600, true, false}, {0x1234, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiverId);
        // An accepted case leaves the student mode behind and a refused one its toast. Without
        // this reset the next case would start from the wrong mode or see an old message.
        resetRadio();
        model().receiverId1 = c.receiverId;
        {
            const ModelEdit edit(model());
            // The option is set while pairing is under way. It is cleared here so that the ID
            // above belongs to a receiver that is already paired.
            model().setGlobalOption(Model::OptReceiver1Pending, false);
        }
        systemState().link.primaryAge = c.linked ? 0 : LinkAgeNever;
        TrainerForm form;
        choose(form, StudentEntry);
        // A refusal leaves the stored mode alone, puts the selector back to the default entry and
        // explains itself in a toast.
        EXPECT_EQ(appConfig().wirelessMode, c.accepted ? 1 : 0);
        EXPECT_EQ(form.modeBox->selected, c.accepted ? StudentEntry : DefaultEntry);
        EXPECT_EQ(std::string(toastText.c_str()),
                  c.accepted ? "" : "Unregistered RX module detected");
    }
}

TEST_F(TrainerFormTest, StudentDropsTheBackupModule)
{
    // Both flags are set before the form is built, so it opens with the backup module's detail row
    // showing.
    model().receiverFlags |= Model::Receiver900Enabled | Model::Receiver900Pending;
    TrainerForm form;
    EXPECT_TRUE(form.rows[5]->isVisible());
    choose(form, StudentEntry);
    EXPECT_EQ(model().receiverFlags & (Model::Receiver900Enabled | Model::Receiver900Pending), 0);
    EXPECT_FALSE(form.rows[4]->isVisible());
    EXPECT_FALSE(form.rows[5]->isVisible());
    // Leaving the student mode brings back the backup row but not the module: its flags were
    // cleared, so the detail row stays hidden until the button enables it again.
    choose(form, DefaultEntry);
    EXPECT_TRUE(form.rows[4]->isVisible());
    EXPECT_FALSE(form.rows[5]->isVisible());
    press(form.enable900Button);
    EXPECT_TRUE(model().receiverFlags & Model::Receiver900Enabled);
    EXPECT_TRUE(form.rows[5]->isVisible());
}

TEST_F(TrainerFormTest, TableEditsReachTheModelAndSurviveSaveAndLoad)
{
    TrainerForm form;
    choose(form, TeacherEntry);
    const TrainerForm::FunctionRow& elevator = form.functionRows[1];
    const char* labels[] = {"Mix", "Replace", ""};
    const uint8_t flags[] = {ModelFunction::FlagTrainer,
                             ModelFunction::FlagTrainer | ModelFunction::FlagTrainerReplace, 0};
    // Each press moves on one state: off to "Mix", then "Replace", then off again. "Replace" keeps
    // the trainer flag and adds a second one, and the mask of 3 limits the check to these two
    // bits.
    for (int i = 0; i < 3; ++i) {
        press(elevator.onOff);
        EXPECT_STREQ(elevator.mode->text.c_str(), labels[i]);
        EXPECT_EQ(model().function(1)->flags & 3, flags[i]);
        EXPECT_EQ(elevator.onOff->icon, &builtinIcon(i < 2 ? BuiltinIcon::Ok : BuiltinIcon::Cross));
    }
    // A fourth press returns to "Mix", so that a state other than off is saved and loaded.
    press(elevator.onOff);
    elevator.value->setValue(-60, false);
    elevator.channel->setValue(3, false);
    form.emulatedRows[2].channel->setValue(5, false);
    // The emulated control starts enabled, so a single press switches it off.
    press(form.emulatedRows[2].onOff);
    // The alarm row is visible only in Double Path. The teacher's values entered so far have to
    // survive this change of mode, which the checks below confirm.
    choose(form, DoublePathEntry);
    form.alarmBox->select(2);
    form.alarmBox->notifyHandler();

    EXPECT_EQ(int(model().function(1)->trainerValue), -60);
    EXPECT_EQ(int(model().function(1)->trainerChannel), 3);
    EXPECT_EQ(int(model().trainerSwitches[2].channel), 5);
    EXPECT_EQ(int(model().trainerSwitches[2].enabled), 0);
    Model loaded;
    saveAndLoad(loaded);
    EXPECT_EQ(loaded.function(1)->flags & 3, ModelFunction::FlagTrainer);
    EXPECT_EQ(int(loaded.function(1)->trainerValue), -60);
    EXPECT_EQ(int(loaded.function(1)->trainerChannel), 3);
    EXPECT_EQ(int(loaded.trainerSwitches[2].channel), 5);
    EXPECT_EQ(int(loaded.trainerSwitches[2].enabled), 0);
    EXPECT_TRUE(loaded.modelFlags & Model::FlagDoublePath);
    EXPECT_EQ(loaded.channelOptions & Model::ChannelDoublePathModeMask, 2);
}

TEST_F(TrainerFormTest, PairButtonsStartPairingWithoutMarkingTheModel)
{
    model().receiverId1 = 0x1234;
    model().receiverId2 = 0x5678;
    TrainerForm form;
    // Has to follow the constructor, which marks the model by itself.
    model().modified = 0;
    press(form.pairPrimaryButton);
    // Pairing gives up the stored ID at once and sets the pending option; the button shows the
    // wait icon from then on.
    EXPECT_EQ(model().receiverId1, 0);
    EXPECT_TRUE(model().globalOption(Model::OptReceiver1Pending));
    EXPECT_EQ(form.pairPrimaryButton->icon, &builtinIcon(BuiltinIcon::Wait));
    press(form.channels24Button);
    EXPECT_TRUE(model().channelOptions & Model::Channel24);
    EXPECT_EQ(model().modified, 0);
}

// Teacher: a student that does not answer within 10 s is no longer awaited.
TEST_F(TrainerFormTest, TeacherPairingWindowEnds)
{
    // Both start with the opposite of the expected value, so a scheduled check that does not run
    // makes the test fail.
    bool pendingAt9s = false;
    bool pendingAt11s = true;
    // The form belongs to the manager once it is pushed, so it is looked up when the time comes.
    harness->at(100, [this] {
        auto* form = static_cast<TrainerForm*>(harness->manager.topForm());
        choose(*form, TeacherEntry);
        press(form->pairSecondaryButton);
    });
    // Pairing starts at 100 ms, which puts the end of the 10 s window at about 10100 ms. The two
    // checks lie on either side of it.
    harness->at(9000, [&] { pendingAt9s = model().globalOption(Model::OptReceiver2Pending); });
    harness->at(11000, [&] { pendingAt11s = model().globalOption(Model::OptReceiver2Pending); });
    harness->closeEverythingAt(11500);
    harness->manager.pushForm(std::make_unique<TrainerForm>(), true);
    EXPECT_TRUE(pendingAt9s);
    EXPECT_FALSE(pendingAt11s);
}

TEST_F(TrainerFormTest, F1SwitchesTheTransmissionOffAfterAskingAndOnAgain)
{
    TrainerForm form;
    // Answering No first shows that the question alone changes nothing. Both presses ask, which is
    // why the same title is expected twice.
    messageAnswer = 0;
    form.handleEvent(KEY_1, 1);
    EXPECT_TRUE(appConfig().isRfEnabled()) << "No keeps it on";
    messageAnswer = 1;
    form.handleEvent(KEY_1, 1);
    EXPECT_EQ(questions,
              (std::vector<std::string>{"Disable transmission?", "Disable transmission?"}));
    EXPECT_FALSE(appConfig().isRfEnabled());
    // With the transmission off the content is hidden as a whole, including the mode row that is
    // otherwise shown.
    EXPECT_FALSE(form.contentShown());
    EXPECT_FALSE(form.rows[0]->isVisible());
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("trainer_off"));
    // Switching on again takes effect with this one key press.
    form.handleEvent(KEY_1, 1);
    EXPECT_TRUE(appConfig().isRfEnabled());
    EXPECT_TRUE(form.rows[0]->isVisible());
}

// With Double Path (or the backup module) F1 offers the modules first.
TEST_F(TrainerFormTest, F1OffersSingleModulesForDoublePath)
{
    // Set before the form is pushed, because F1 offers the single modules only in this mode or
    // with the backup module.
    model().modelFlags |= Model::FlagDoublePath;
    uint8_t offAt1500 = 0;
    // The key presses do not overlap, and the check at 1500 ms comes after the last of them, so
    // the choice is complete by then.
    harness->holdKey(KEY_1, 200, 300);
    harness->holdKey(KEY_UP, 600, 700); // "Disable primary module"
    harness->holdKey(KEY_ENTER, 900, 1000);
    harness->at(1500, [&] {
        offAt1500 = appConfig().disabledRfModules();
        setToastText(nullptr, 0); // the status monitor's notes
        paintScreen(*harness->manager.topForm(), HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("trainer_primary_off"));
    });
    harness->holdKey(KEY_1, 1700, 1800);
    harness->closeEverythingAt(2500);
    harness->manager.pushForm(std::make_unique<TrainerForm>(), true);
    EXPECT_EQ(offAt1500, TrainerForm::RfPrimaryOff);
    EXPECT_TRUE(appConfig().isRfEnabled());
    EXPECT_EQ(appConfig().disabledRfModules(), TrainerForm::RfAllOn) << "F1 again";
    // F1 was pressed twice but only one question is noted: switching the module on again does not
    // ask.
    EXPECT_EQ(questions, std::vector<std::string>{"Disable transmission?"});
}

// The setting rows end their values at the row end, like the channels.
TEST_F(TrainerFormTest, SettingRowsLookRight)
{
    TrainerForm form;
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("trainer_settings"));
}

TEST_F(TrainerFormTest, LiveBarsFollowTheStudentChannels)
{
    TrainerForm form;
    choose(form, TeacherPpmEntry);
    // Channels count from 1 here, so channel 1 reads ppm[0]. The second function stays at channel
    // 0, which means none, and its bar stays at 0.
    form.functionRows[0].channel->setValue(1, false);
    TrainerInput& trainer = systemState().trainer;
    // An age of 0 makes the frame a fresh one, so its values count as live when update() reads
    // them.
    trainer.ppmFrameAge = 0;
    trainer.ppm[0] = 1234;
    form.update(100);
    form.emulatedRows[3].row->focus(); // scrolls to the emulated controls
    // Painting repeatedly lets the scrolling come to rest before the picture is compared.
    for (int i = 0; i < 20; ++i)
        paintScreen(form, HeaderBarForm::Height);
    EXPECT_EQ(form.functionRows[0].bar->value, 1234);
    // Clears the global input for later tests. The bars keep their values because the form is not
    // updated again.
    trainer = TrainerInput();
    EXPECT_EQ(form.functionRows[1].bar->value, 0) << "channel 0";
    EXPECT_TRUE(matchesGoldenScreen("trainer_teacher"));
}

} // namespace
