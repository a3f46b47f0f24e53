/*
 * Checks the form against the global model: enabling, pairing with its five second limit, and the
 * question asked before a disable or a polarity change. Most tests call a box's handler directly
 * and pass time with run(), while the last one sends real keys through the loop harness. The test
 * plays the part of the switch hardware by writing the id, the pending option and the status
 * itself. Because the model is shared, its switch settings are reset before and after each test.
 */
#include "DeviceScreenFixture.h"

#include "devices/explorer/RcSwitchForm.h"
#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "model/record/ModelEdit.h"
#include "model/system/SystemStatus.h"
#include "support/UiText.h"

#include <string>

namespace {

class RcSwitchFormTest : public DeviceScreenFixture
{
protected:
    void SetUp() override
    {
        DeviceScreenFixture::SetUp();
        resetSwitch();
    }
    void TearDown() override
    {
        resetSwitch();
        DeviceScreenFixture::TearDown();
    }
    // Options are written inside a ModelEdit scope, the id and the status directly. The control
    // switch is not touched here, so a test that assigns it has to clear it.
    static void resetSwitch()
    {
        Model& model = appConfig().model;
        {
            const ModelEdit edit(model);
            model.setGlobalOption(Model::OptRcSwitchEnabled, false);
            model.setGlobalOption(Model::OptRcSwitchPending, false);
        }
        model.rcSwitchId = 0;
        {
            const ModelEdit edit(model);
            model.setGlobalOption(Model::OptRcSwitchFourth, false);
        }
        systemState().rcSwitchStatus = 0;
    }
    // Compares addresses, as a box points at the shared built-in icon and holds no copy.
    static bool shows(const Buttonbox* box, BuiltinIcon icon)
    {
        return box->icon == &builtinIcon(icon);
    }
    // Updates for `ms` milliseconds.
    static void run(RcSwitchForm& form, int ms)
    {
        // The number of updates is rounded up, so passing exactly one UpdatePeriodMs gives one
        // update.
        for (int t = 0; t < ms; t += RcSwitchForm::UpdatePeriodMs)
            form.update(RcSwitchForm::UpdatePeriodMs);
    }
    // A reference to the model the form edits, so changes made by the form show here at once.
    Model& model = appConfig().model;
};

TEST_F(RcSwitchFormTest, EnablingShowsTheRowsAndTheStateKey)
{
    // The status says valid and on before the form exists, so the empty key below can come just
    // from the switch being disabled.
    systemState().rcSwitchStatus = RcSwitchForm::StatusValid | RcSwitchForm::StatusOn;
    RcSwitchForm form;
    EXPECT_FALSE(form.childAt(2)->isVisible());
    EXPECT_TRUE(form.softKeys[0].isEmpty()) << "disabled: no state whatever the status";
    // Calls the box's handler without focus or keys; the disabled form asks no question on this
    // path.
    form.enableBox->notifyHandler();
    EXPECT_TRUE(model.globalOption(Model::OptRcSwitchEnabled));
    EXPECT_EQ(model.modified, 1);
    for (int i = 0; i < form.childCount(); ++i)
        EXPECT_TRUE(form.childAt(i)->isVisible()) << i;
    // The state key is checked after an update, not straight after enabling.
    form.update(RcSwitchForm::UpdatePeriodMs);
    EXPECT_EQ(form.softKeys[0].icon(), &builtinIcon(BuiltinIcon::OkBig));
    EXPECT_EQ(form.idLabel->text.c_str(), std::string("ID:     0:    0"));
}

TEST_F(RcSwitchFormTest, PairingThatFindsNothingEndsAfterFiveSeconds)
{
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    }
    // A nonzero id counts as paired, hence the Ok icon before the search starts.
    model.rcSwitchId = 0x00020001;
    RcSwitchForm form;
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Ok));
    form.pairBox->notifyHandler();
    // Starting a search forgets the old id at once, so a failed search ends unpaired and does not
    // return to 0x00020001.
    EXPECT_EQ(model.rcSwitchId, 0);
    EXPECT_TRUE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_EQ(std::string(toastText.c_str()), uiText(TextId::Searching));
    run(form, 900);
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Wait));
    // 900 and 4100 ms make up the full 5000 ms, after which the countdown is 0, the pending option
    // is cleared and the icon turns from Wait to Cross.
    run(form, 4100);
    EXPECT_EQ(form.pairingCountdown(), 0);
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Cross));
}

TEST_F(RcSwitchFormTest, ASwitchPairingAfterTwoSecondsShowsItsId)
{
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    }
    RcSwitchForm form;
    form.pairBox->notifyHandler();
    run(form, 2000);
    // Stands in for the switch answering: the id is set first and then the pending option is
    // cleared, and the next update must take the two together as success.
    model.rcSwitchId = 0x00070003;
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchPending, false);
    }
    run(form, RcSwitchForm::UpdatePeriodMs);
    EXPECT_TRUE(toastText.isEmpty());
    EXPECT_TRUE(shows(form.pairBox, BuiltinIcon::Ok));
    // The label shows the low half of the id first and then the high half, so 0x00070003 reads 3
    // and 7.
    EXPECT_EQ(form.idLabel->text.c_str(), std::string("ID:     3:    7"));
}

TEST_F(RcSwitchFormTest, ClosingDuringASearchEndsIt)
{
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchEnabled, true);
    }
    {
        // The inner scope destroys the form one second into the search, well before the time
        // limit, so it is the form's destruction that has to clear the pending option and the
        // toast.
        RcSwitchForm form;
        form.pairBox->notifyHandler();
        run(form, 1000);
    }
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_TRUE(toastText.isEmpty());
}

// Disabling and inverting the polarity ask "Apply changes?" first: No keeps
// everything, Yes disables (clearing the id, the polarity and the control
// switch) or inverts. The keys reach the boxes in the loop; enabling asks
// nothing.
TEST_F(RcSwitchFormTest, DisableAndPolarityAskFirst)
{
    enum Box
    {
        Enable,
        Polarity,
    };
    const struct
    {
        Box box;
        int64_t answer;
        bool enabled;
        int32_t id;
        bool inverted;
        bool controlAssigned;
    } cases[] = {
        {Enable, 0, true, 0x00070003, false, true},
        {Enable, 1, false, 0, false, false},
        {Polarity, 0, true, 0x00070003, false, true},
        {Polarity, 1, true, 0x00070003, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + std::to_string(c.answer));
        {
            const ModelEdit edit(model);
            model.setGlobalOption(Model::OptRcSwitchEnabled, true);
            model.setGlobalOption(Model::OptRcSwitchFourth, false);
        }
        model.rcSwitchId = 0x00070003;
        model.rcSwitchControl.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
        // The old harness goes before the new one is built, so that what it restores cannot
        // overwrite what the new one installs. A fresh harness also starts with no recorded
        // messages.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        const int64_t answer = c.answer;
        // Every question is replaced by a form that gives the answer of this case.
        harness->services.messageBox = [answer] { return std::make_unique<AnsweringForm>(answer); };
        int64_t at = 300;
        // The polarity box is the fourth focusable widget.
        for (int i = 0; c.box == Polarity && i < 3; ++i, at += 200)
            harness->holdKey(KEY_UP, at, at + 100);
        harness->holdKey(KEY_ENTER, at, at + 100);
        harness->closeEverythingAt(at + 500);
        harness->manager.pushForm(FormTable::create(form_key::RcSwitch), true);
        ASSERT_EQ(harness->services.messageTitles.size(), 1u);
        const std::string question = uiText(TextId::ApplyChanges);
        // The question may be passed as the title or as the text of the message, and either is
        // accepted.
        EXPECT_TRUE(harness->services.messageTitles[0] == question ||
                    harness->services.messageTexts[0] == question);
        EXPECT_EQ(model.globalOption(Model::OptRcSwitchEnabled), c.enabled);
        EXPECT_EQ(model.rcSwitchId, c.id);
        EXPECT_EQ(model.globalOption(Model::OptRcSwitchFourth), c.inverted);
        EXPECT_EQ(model.rcSwitchControl.isAssigned(), c.controlAssigned);
    }
    // Last part: the switch starts disabled, and one ENTER on the first box must enable it without
    // a message.
    harness.reset();
    harness = std::make_unique<LoopHarness>();
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchEnabled, false);
    }
    harness->holdKey(KEY_ENTER, 300, 400);
    harness->closeEverythingAt(800);
    harness->manager.pushForm(FormTable::create(form_key::RcSwitch), true);
    EXPECT_TRUE(harness->services.messageTitles.empty());
    EXPECT_TRUE(model.globalOption(Model::OptRcSwitchEnabled));
    // resetSwitch() leaves the control switch assigned, so it is cleared here for the tests that
    // follow.
    model.rcSwitchControl.clear();
}

} // namespace
