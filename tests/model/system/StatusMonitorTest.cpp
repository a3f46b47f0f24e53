/*
 * Tests the periodic status check of Config: warnings, low-voltage shutdown, inactivity, service
 * banner, vibration and backlight. Time passes only through the milliseconds given to checkStatus,
 * so long waits are simulated by repeated calls. One Recorder supplies battery voltage and
 * charging state and collects the toasts that result. Shutdown bits, hooks and backlight settings
 * are shared between tests, so they are reset around them.
 */
#include "model/system/StatusMonitor.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Tick = 20;

class Recorder : public UiNotifier, public StatusMonitorHooks
{
public:
    void showToastText(const char* text, int seconds) override
    {
        // A null text is logged as empty, since building a std::string from null is undefined.
        toasts.push_back(std::string(text ? text : "") + "/" + std::to_string(seconds));
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}
    int16_t batteryVoltage() override { return voltage; }
    bool charging() override { return isCharging; }

    std::vector<std::string> toasts;
    // Well above the warning limit of 330, so tests about other warnings are not disturbed.
    int16_t voltage = 380;
    bool isCharging = false;
};

// A settings record of its own in a fresh folder; the recorder receives
// toasts and answers the hardware queries.
class StatusMonitorTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        // The folder and both hooks are in place before Config is created, so nothing it does can
        // reach the real working folder or an old receiver.
        TempWorkDir::SetUp();
        setStatusWordBits(StatusShutdown, false); // an earlier test may have asked for one
        setUiNotifier(&recorder);
        setStatusMonitorHooks(&recorder);
        config = std::make_unique<Config>();
        config->modelLockCode = 0; // no save at a low-voltage shutdown
    }
    void TearDown() override
    {
        // The global pointers refer to a member of this fixture and must be cleared before it goes
        // away.
        setUiNotifier(nullptr);
        setStatusMonitorHooks(nullptr);
        setStatusWordBits(StatusShutdown, false);
        TempWorkDir::TearDown();
    }
    // Runs ticks for `ms` and answers whether the shutdown was requested.
    bool run(int ms)
    {
        // For example, 5000 ms makes 250 ticks; the extra tick that tests add afterwards is the
        // first moment beyond the limit.
        for (int t = 0; t < ms; t += Tick)
            config->checkStatus(Tick);
        return config->shutdownRequested();
    }

    Recorder recorder;
    std::unique_ptr<Config> config;
};

TEST_F(StatusMonitorTest, BoundReceiverComesBeforeLowVoltageAfterWrapping)
{
    config->model.runtime.runState = Model::RunRunning;
    {
        // The edit object is confined to its own block, so the edit is over before the status
        // check runs.
        const ModelEdit edit(config->model);
        config->model.setGlobalOption(Model::OptReceiversChanged, true);
    }
    config->statusMonitor.firstCheck = false;
    // The search for the next warning starts after this slot and wraps round, so the receiver
    // message is found before low voltage, although both are due.
    config->lastWarningSlot = 3;
    recorder.voltage = 320;
    config->checkStatus(Tick);
    ASSERT_EQ(recorder.toasts.size(), 1u);
    EXPECT_EQ(recorder.toasts[0], "Receiver Bound/3");
    EXPECT_FALSE(config->model.globalOption(Model::OptReceiversChanged));
    // These 50 ticks only use up the hold time; the next warning appears on the tick after them.
    run(1000);
    EXPECT_EQ(recorder.toasts.size(), 1u); // held for one second
    run(Tick);
    ASSERT_EQ(recorder.toasts.size(), 2u);
    EXPECT_EQ(recorder.toasts[1], "Low TX Voltage/3");
    EXPECT_EQ(config->lastWarningSlot, 2);
}

TEST_F(StatusMonitorTest, LowVoltageWarningThreshold)
{
    struct Case
    {
        int16_t voltage;
        bool charging;
        bool warns;
    };
    // On battery the warning starts at 330. While charging the limit is lower: 325 warns and 328
    // does not. A voltage of 0 counts as not measured.
    const Case cases[] = {
        {330, false, true}, {331, false, false}, {0, false, false},
        {325, true, true},  {328, true, false},
    };
    for (const Case& c : cases) {
        recorder.toasts.clear();
        recorder.voltage = c.voltage;
        recorder.isCharging = c.charging;
        // Clears the hold left by the previous case, which would otherwise suppress a warning that
        // is due.
        config->warningHoldTime = 0;
        config->checkStatus(Tick);
        const bool warned = !recorder.toasts.empty() && recorder.toasts[0] == "Low TX Voltage/3";
        EXPECT_EQ(warned, c.warns) << c.voltage << " charging " << c.charging;
    }
}

TEST_F(StatusMonitorTest, FiveSecondsAtShutdownVoltagePowerOff)
{
    recorder.voltage = 315;
    // After exactly 5000 ms the toast has been shown but shutdown is not yet requested; one more
    // tick requests it and turns the radio off.
    EXPECT_FALSE(run(5000));
    EXPECT_NE(std::find(recorder.toasts.begin(), recorder.toasts.end(), "Shutting down.../1"),
              recorder.toasts.end());
    EXPECT_TRUE(run(Tick));
    EXPECT_FALSE(config->isRfEnabled());
}

TEST_F(StatusMonitorTest, AboveShutdownVoltageOrUnmeasuredNeverPowersOff)
{
    // One unit above the shutdown limit of 315, held for twice the time needed.
    recorder.voltage = 316;
    EXPECT_FALSE(run(10000));
    recorder.voltage = 0;
    EXPECT_FALSE(run(10000));
}

TEST_F(StatusMonitorTest, InactivityFiresAfterTheTimeThenEvery20Seconds)
{
    config->setInactivityTime(5);
    EXPECT_FALSE(config->inactivityElapsed()); // sets the first deadline
    auto secondsToFire = [&] {
        // Moves on in steps of one second; the bound of 400 lies above the longest expected wait
        // of 300, so a timer that never fires gives -1 instead of an endless loop.
        for (int s = 1; s <= 400; ++s) {
            config->checkStatus(1000);
            if (config->inactivityElapsed())
                return s;
        }
        return -1;
    };
    EXPECT_EQ(secondsToFire(), 300);
    EXPECT_EQ(secondsToFire(), 20);
    // A moved control counts as activity and restores the full five minutes in place of the
    // 20-second repeat.
    config->controls.controls[1].value = 440;
    EXPECT_FALSE(config->inactivityElapsed());
    EXPECT_EQ(secondsToFire(), 300);
}

TEST_F(StatusMonitorTest, InactivityCheckIsOffUntilArmed)
{
    config->setInactivityTime(1);
    config->inactivityElapsed();
    // One second more than the minute set above, so the time alone would be enough to fire.
    run(61000);
    EXPECT_FALSE(config->inactivityCheck());
    config->armInactivityCheck();
    // A deadline of 1 ms is long past by now, so the check can fire without further ticks.
    config->statusMonitor.inactivityDeadline = 1;
    EXPECT_TRUE(config->inactivityCheck());
}

TEST_F(StatusMonitorTest, ServiceModeRepeatsTheBannerEvery20Seconds)
{
    config->serviceMode = 1;
    // The banner needs more than 20 seconds, so nothing is shown at exactly 20000 ms.
    run(20000);
    EXPECT_TRUE(recorder.toasts.empty());
    run(Tick);
    EXPECT_EQ(recorder.toasts, std::vector<std::string>{"SERVICE MODE/1"});
}

TEST_F(StatusMonitorTest, CheckStatusAdvancesTheVibration)
{
    config->startVibration(2);
    // The motors still run after 180 ms and stop on the tick that completes 200 ms.
    run(180);
    EXPECT_NE(config->vibrationMotors.motorOutput(), 0);
    run(Tick);
    EXPECT_EQ(config->vibrationMotors.motorOutput(), 0);
}

TEST(BacklightTest, LevelIsClampedAndDimmingCountsDown)
{
    const std::pair<int16_t, int16_t> cases[] = {{5, 20}, {5000, 1000}, {500, 500}};
    for (auto [level, stored] : cases) {
        setBacklightLevel(level);
        EXPECT_EQ(backlightLevel(), stored);
    }
    wakeBacklight();
    // While no dimming is under way the step returns -1, which sets it apart from a level of 0.
    EXPECT_EQ(backlightDimStep(20), -1);
    startBacklightDim(true);
    // Starting from the last stored level, 500 - 300 leaves 200; the next step would go below zero
    // and stops at 0.
    EXPECT_EQ(backlightDimStep(300), 200);
    EXPECT_EQ(backlightDimStep(300), 0);
    wakeBacklight();
    setBacklightLevel(1000);
}

TEST(BacklightTest, LowFlagHasAHysteresis)
{
    auto config = std::make_unique<Config>();
    // A reference into the shared state, so the checks see the live byte and the saved copy is put
    // back at the end.
    uint8_t& mode = systemState().outputMode;
    const uint8_t saved = mode;
    // The flag is set below 400 and cleared above 600. In between it keeps its state, which is why
    // 600 leaves it set and 400 leaves it cleared.
    config->updateBacklightLowFlag(399);
    EXPECT_TRUE(mode & OutputBacklightLow);
    config->updateBacklightLowFlag(600);
    EXPECT_TRUE(mode & OutputBacklightLow);
    config->updateBacklightLowFlag(601);
    EXPECT_FALSE(mode & OutputBacklightLow);
    config->updateBacklightLowFlag(400);
    EXPECT_FALSE(mode & OutputBacklightLow);
    mode = saved;
}

} // namespace
