/*
 * Steps the screen manager's periodic check and watches how it supervises the RC switch: the
 * questions it opens, the RF requests it raises, the toasts and the countdown. Tests set the
 * switch status, the control and the model's run state, call runChecks, then read the results from
 * the recording services and global state. The model belongs to the application's configuration,
 * so the fixture saves the fields it changes and restores them. Many expectations are exact check
 * counts, so adding or removing a check shifts everything after it.
 */
#include "LoopHarness.h"
#include "model/record/ModelEdit.h"

#include "model/record/SwitchItem.h"
#include "platform/Locale.h"
#include "support/UiText.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t StatusOn = 0x01;
constexpr uint8_t StatusAcknowledged = 0x80;
constexpr int32_t SwitchId = 77;

// Replaces the question form with one that answers by itself, so a test can go through a question
// without keys, and keeps the arguments of each question.
class QuestionServices : public RecordingLoopServices
{
public:
    std::unique_ptr<Form> createRcSwitchQuestion(bool turnOn, bool requested) override
    {
        // The pair is (turnOn, requested); the tests compare against it in that order.
        questions.emplace_back(turnOn, requested);
        return std::make_unique<AnsweringForm>(answer);
    }

    std::vector<std::pair<bool, bool>> questions;
    int64_t answer = 1;
};

// Begins with a switch that is enabled, has an id and has not acknowledged, a running model and a
// cleared control.
class RcSwitchSupervisionTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        Model& m = model();
        // Taken before the first option is set, as the lines below overwrite these bytes.
        std::memcpy(savedOptions_, m.globalOptions, sizeof savedOptions_);
        savedId_ = m.rcSwitchId;
        savedRunState_ = m.runtime.runState;
        savedControl_ = m.rcSwitchControl;
        {
            // The edit lives in its own block so that it has ended before any check runs.
            const ModelEdit edit(m);
            m.setGlobalOption(Model::OptRcSwitchEnabled, true);
            m.setGlobalOption(Model::OptRcSwitchPending, false);
        }
        // Clears the control's last state (0x02) and the shutdown request (0x08), so neither can
        // start a question by itself.
        m.globalOptions[3] = 0;
        m.rcSwitchId = SwitchId;
        m.runtime.runState = Model::RunRunning;
        m.rcSwitchControl.clear();
        systemState().rcSwitchStatus = 0;
        systemState().rfRequest = RfRequest();
        rcSwitchPowerOffRequest = false;
        // Comes after the base setup so that these services are the ones in use when a test runs
        // its checks.
        setLoopServices(&services);
    }
    void TearDown() override
    {
        Model& m = model();
        std::memcpy(m.globalOptions, savedOptions_, sizeof savedOptions_);
        m.rcSwitchId = savedId_;
        m.runtime.runState = savedRunState_;
        m.rcSwitchControl = savedControl_;
        systemState().rcSwitchStatus = 0;
        systemState().rfRequest = RfRequest();
        rcSwitchPowerOffRequest = false;
        LoopFixture::TearDown();
    }

    static Model& model() { return appConfig().model; }
    ScreenManager& manager() { return harness->manager; }
    static void setControl(bool on)
    {
        // The source is constantly on, and the third argument inverts it: setControl(false) passes
        // true and so reads as off.
        model().rcSwitchControl.assign(0, SwitchItem::KindAlwaysOn, !on, false, true, false, 0,
                                       true);
    }
    // Runs `count` warnings checks; returns the RF request codes they raised.
    std::vector<int32_t> runChecks(int count)
    {
        std::vector<int32_t> codes;
        for (int i = 0; i < count; ++i) {
            manager().tick();
            RfRequest& request = systemState().rfRequest;
            // A request counts when it has tries left. Clearing it afterwards keeps the next check
            // from counting the same one again, so the result holds at most one code per check.
            if (request.triesLeft > 0)
                codes.push_back(request.code);
            request = RfRequest();
        }
        return codes;
    }
    static std::string toast() { return toastText.c_str(); }

    QuestionServices services;

private:
    uint8_t savedOptions_[4] = {};
    int32_t savedId_ = 0;
    int32_t savedRunState_ = 0;
    SwitchItem savedControl_;
};

TEST_F(RcSwitchSupervisionTest, ControlChangeAsksOnceAndSetsTheCountdownByTheAnswer)
{
    systemState().rcSwitchStatus = StatusAcknowledged;
    // Answering 1 sets the countdown to 120, answering 0 sets it to 50. Both rounds must start
    // with the switch reported off, which the last line of the loop restores.
    for (const auto& [answer, countdown] : {std::pair{1, 120}, std::pair{0, 50}}) {
        services.questions.clear();
        services.answer = answer;
        setControl(true);
        runChecks(1);
        ASSERT_EQ(services.questions.size(), 1u);
        EXPECT_EQ(services.questions[0], std::make_pair(true, false));
        EXPECT_EQ(manager().rcSwitchCountdown(), countdown);
        EXPECT_FALSE(popupOpen);
        runChecks(1);
        EXPECT_EQ(services.questions.size(), 1u) << "asked again without a change";
        // One check takes one off the countdown, so an unchanged control leaves 119 or 49.
        EXPECT_EQ(manager().rcSwitchCountdown(), countdown - 1);
        setControl(false);
        // The status now reports the switch as on, matching the state in which turning it off is
        // worth asking about.
        systemState().rcSwitchStatus = StatusAcknowledged | StatusOn;
        runChecks(1);
        ASSERT_EQ(services.questions.size(), 2u);
        EXPECT_EQ(services.questions[1], std::make_pair(false, false));
        systemState().rcSwitchStatus = StatusAcknowledged;
    }
}

TEST_F(RcSwitchSupervisionTest, NoQuestionWithoutAcknowledgedStatusOrRunningModel)
{
    setControl(true);
    // The control has changed, but the status is still 0, so the acknowledgement is the missing
    // condition here; afterwards it is the running model.
    runChecks(3);
    model().runtime.runState = Model::RunNone;
    systemState().rcSwitchStatus = StatusAcknowledged;
    setControl(false);
    runChecks(1);
    setControl(true);
    runChecks(1);
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(RcSwitchSupervisionTest, ShutdownRequestAsksToTurnOffWithTheRequestedFlag)
{
    systemState().rcSwitchStatus = StatusAcknowledged | StatusOn;
    setControl(true);
    // With the last state already on, the control shows no change, so the shutdown bit alone can
    // cause the question, and its pair carries the requested flag.
    model().globalOptions[3] |= 0x02; // the control's last state: on
    model().globalOptions[3] |= 0x08; // shutdown requested
    runChecks(1);
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0], std::make_pair(false, true));
    // The check consumes the bit; if it stayed set, the next check would ask again.
    EXPECT_EQ(model().globalOptions[3] & 0x08, 0);
    runChecks(1);
    EXPECT_EQ(services.questions.size(), 1u);
}

TEST_F(RcSwitchSupervisionTest, RequestsEvery150ChecksWhileUnacknowledgedAnd50WhileOff)
{
    // Requests fall on checks 150 and 300, and the next single check is number 450, which brings
    // the third.
    std::vector<int32_t> codes = runChecks(449);
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_EQ(runChecks(1), std::vector<int32_t>{RfRequestRcSwitchConnect});

    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptRcSwitchPending, true);
    }
    // Setting the pending option shortens the interval to 50, counted from the request just
    // raised: 49 checks are silent and the next one sends.
    EXPECT_EQ(runChecks(49).size(), 0u);
    EXPECT_EQ(runChecks(1).size(), 1u);

    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptRcSwitchPending, false);
    }
    systemState().rcSwitchStatus = StatusAcknowledged;
    EXPECT_TRUE(runChecks(400).empty());
    // An id of 0 stops the requests even though the status is again unacknowledged.
    model().rcSwitchId = 0;
    systemState().rcSwitchStatus = 0;
    EXPECT_TRUE(runChecks(400).empty());
}

TEST_F(RcSwitchSupervisionTest, InactiveToastWhenARequestFallsDueAfterFourRetries)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptRcSwitchPending, true);
    }
    // Requests come at checks 50, 100, 150, 200 and 250, the first one and four retries. The
    // sixth, at check 300, brings the toast along.
    EXPECT_EQ(runChecks(250).size(), 5u);
    EXPECT_NE(toast(), uiText(TextId::RcSwitchInactive));
    EXPECT_EQ(runChecks(50).size(), 1u);
    EXPECT_EQ(toast(), uiText(TextId::RcSwitchInactive));
    EXPECT_EQ(uiText(TextId::RcSwitchInactive), "RC Switch inactive");
    // The retries start again: the next toast comes five requests later.
    setToastText(nullptr, 0);
    runChecks(250);
    EXPECT_NE(toast(), uiText(TextId::RcSwitchInactive));
    runChecks(50);
    EXPECT_EQ(toast(), uiText(TextId::RcSwitchInactive));
}

TEST_F(RcSwitchSupervisionTest, PositionReminderAtCountdownZeroThenResendAt150)
{
    // Without a running model the control's change raises no question, which leaves the countdown
    // to the reminder.
    model().runtime.runState = Model::RunNone;
    systemState().rcSwitchStatus = StatusAcknowledged;
    setControl(true);
    rcSwitchPowerOffRequest = true;
    runChecks(1); // the change is taken without a question
    EXPECT_TRUE(services.questions.empty());
    EXPECT_NE(toast(), uiText(TextId::CheckPositionOfRc));
    runChecks(1);
    EXPECT_EQ(toast(), uiText(TextId::CheckPositionOfRc));
    EXPECT_EQ(uiText(TextId::CheckPositionOfRc), "Check position of the RC Switch");
    // The reminder restarts the countdown at 220 and drops the pending power-off request.
    EXPECT_EQ(manager().rcSwitchCountdown(), 220);
    EXPECT_FALSE(rcSwitchPowerOffRequest);
    EXPECT_TRUE(runChecks(69).empty());
    // After 70 checks the countdown is 220 - 70 = 150, where the request is sent; another 150
    // checks bring it to 0 and the reminder returns.
    EXPECT_EQ(runChecks(1), std::vector<int32_t>{1}); // switch on, no option flag
    setToastText(nullptr, 0);
    runChecks(149);
    EXPECT_NE(toast(), uiText(TextId::CheckPositionOfRc));
    runChecks(1);
    EXPECT_EQ(toast(), uiText(TextId::CheckPositionOfRc));
}

TEST_F(RcSwitchSupervisionTest, SwitchingOffWithThePowerOffRequestReopensThePowerOffForm)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptRcSwitchEnabled, false);
    }
    systemState().rcSwitchStatus = StatusAcknowledged | StatusOn;
    // Lets the manager see the switch as on first, so that the later status counts as switching
    // off.
    runChecks(1);
    rcSwitchPowerOffRequest = true;
    runChecks(1);
    // As long as the switch still reports on, the form must stay closed; both recorders are
    // checked, since the fixture replaced the harness's services.
    EXPECT_TRUE(harness->services.powerOffDelays.empty());
    EXPECT_TRUE(services.powerOffDelays.empty());
    systemState().rcSwitchStatus = StatusAcknowledged;
    runChecks(1);
    // Losing the on bit opens the form once with a delay of 0 and clears the request, so the two
    // further checks below add no second entry.
    EXPECT_EQ(services.powerOffDelays, std::vector<int32_t>{0});
    EXPECT_FALSE(services.lastExternalPower);
    EXPECT_FALSE(rcSwitchPowerOffRequest);
    EXPECT_FALSE(popupOpen);
    runChecks(2);
    EXPECT_EQ(services.powerOffDelays.size(), 1u);
}

} // namespace
