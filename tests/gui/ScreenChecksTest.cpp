/*
 * Drives the screen manager's periodic checks by calling tick() directly, or by running a form on
 * a virtual clock, and looks at what the manager asks of its services. CheckServices stands
 * between the two: it records backlight calls and message boxes and returns the battery voltage,
 * limit and answer a test has set. The configuration, system state, model and device registry are
 * global, so the fixture puts known values in before a test and restores or clears them
 * afterwards. A temporary working folder receives the screenshots and language folders.
 */
#include "LoopHarness.h"

#include "devices/registry/DeviceRegistry.h"
#include "gui/Keys.h"
#include "model/system/StatusMonitor.h"
#include "platform/Locale.h"
#include "support/TempWorkDir.h"
#include "support/UiText.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A form that takes no key, so the Menu key reaches the screen manager.
class IdleForm : public Form
{
public:
    bool handleEvent(int, int) override { return false; }
};

// Records the backlight calls and answers message boxes with `answer`.
class CheckServices : public RecordingLoopServices
{
public:
    std::unique_ptr<Form> createMessageBox(const String& title, const String& text,
                                           const String& extra, int32_t timeoutMs, bool yesNo,
                                           int32_t keyDelayMs) override
    {
        // The base class is called for its records of title, text, extra, timeout and kind of
        // buttons, which the tests read later. The form it returns is dropped, and one that
        // supplies the prepared answer takes its place.
        RecordingLoopServices::createMessageBox(title, text, extra, timeoutMs, yesNo, keyDelayMs);
        return std::make_unique<AnsweringForm>(answer);
    }
    void setBacklightLevel(int level) override { levels.push_back(level); }
    void wakeBacklight() override { ++wakes; }
    void startBacklightDim(bool on) override
    {
        // Only the start of dimming is noted, and only when a test has supplied a clock.
        if (on && clock)
            dimTimes.push_back(clock->now);
    }
    int backlightLimit() override { return limit; }
    void switchBacklightLimit(int newLimit) override
    {
        // The new limit is stored as well as recorded, because backlightLimit() returns it on the
        // next tick. Otherwise the manager would see the old limit and switch again.
        limit = newLimit;
        limitSwitches.push_back(newLimit);
    }
    void updateBacklightLowFlag(int level) override { lowFlagLevels.push_back(level); }
    int16_t batteryVoltage() override { return voltage; }

    // Result of the message box: 1 accepts, 0 refuses.
    int64_t answer = 1;
    std::vector<int> levels;
    std::vector<int> lowFlagLevels;
    const VirtualClock* clock = nullptr;
    std::vector<int64_t> dimTimes;
    std::vector<int> limitSwitches;
    int wakes = 0;
    int limit = 1000;
    // In hundredths of a volt, so 380 is 3.80 V.
    int16_t voltage = 380;
};

// The screen manager's system checks on a temporary working folder.
class ScreenChecksTest : public TempWorkDir
{
protected:
    // The heap is set up before the font, display and harness are created. Settings are saved
    // before they are overwritten, so a new setting changed by a test needs a field in Saved and a
    // line in TearDown().
    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        setToastText(nullptr, 0);
        harness = std::make_unique<LoopHarness>();
        // Must follow the creation of the harness, which brings services of its own. The last test
        // builds a new harness and reads its records from there.
        setLoopServices(&services);
        saved_.screenshot = config().screenshotControl;
        saved_.backlightMode = config().backlightMode;
        saved_.backlightIntensity = config().backlightIntensity;
        saved_.checkRx = config().checkRx;
        saved_.holdOff = config().receiverAlarmHoldOff;
        saved_.antennaChecked = config().weakAntennaChecked;
        saved_.languageIndex = config().languageIndex;
        config().screenshotControl.clear();
        config().backlightMode = 1;
        config().backlightIntensity = 700;
        config().setBacklightAuto(false);
    }
    void TearDown() override
    {
        config().screenshotControl = saved_.screenshot;
        config().backlightMode = saved_.backlightMode;
        config().backlightIntensity = saved_.backlightIntensity;
        config().checkRx = saved_.checkRx;
        config().receiverAlarmHoldOff = saved_.holdOff;
        config().weakAntennaChecked = saved_.antennaChecked;
        config().languageIndex = saved_.languageIndex;
        systemState().link = ReceiverLink();
        appConfig().model.commands.clear();
        deviceRegistry().reset(true);
        // The harness goes before the display, the reverse of their creation.
        harness.reset();
        display.reset();
        TempWorkDir::TearDown();
        // The language list may still describe folders of the temporary directory, so it is read
        // again once that directory has been torn down.
        appLocale().scanLanguages();
    }

    static Config& config() { return appConfig(); }
    ScreenManager& manager() { return harness->manager; }
    static void setScreenshotSwitch(bool on)
    {
        // The item is always on, and the third argument turns it round: it is true for off and
        // false for on. No real switch input is needed.
        config().screenshotControl.assign(0, SwitchItem::KindAlwaysOn, !on, false, true, false, 0,
                                          true);
    }
    // Adds an on/off command whose switch was just turned on and that asks
    // for a confirmation.
    static void addConfirmingCommand(uint32_t deviceId)
    {
        Model& model = appConfig().model;
        Command command;
        command.deviceId = deviceId;
        command.label.assign("Gain");
        command.options = Command::OptionSwitchable | Command::OptionConfirm;
        command.control.assign(0, SwitchItem::KindAlwaysOn, false, false, true, false, 0, true);
        // A failed ASSERT in a helper leaves only the helper, and the calling test goes on.
        ASSERT_EQ(model.commands.append(command), 0);
        // Runtime entries share the index of their command, so the one just appended has its state
        // at count() - 1. The latch and the request are written directly, which saves running the
        // model to see a switch move.
        CommandRuntime& live = model.runtime.commands[model.commands.count() - 1];
        live.switchLatch = 1;
        live.confirmRequest = 1;
    }
    bool fileExists(const std::string& name) const
    {
        return std::filesystem::exists(workDir() + "/" + name);
    }

    CheckServices services;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;

private:
    struct Saved
    {
        SwitchItem screenshot;
        int32_t backlightMode;
        int16_t backlightIntensity;
        uint8_t checkRx;
        int16_t holdOff;
        uint8_t antennaChecked;
        int16_t languageIndex;
    } saved_{};
};

TEST_F(ScreenChecksTest, ScreenshotSwitchTakesOnePicturePerMovementAndNoneWhenOnAtStart)
{
    // A picture is taken on the change from off to on, not while the switch is on. The first tick
    // only learns the position, which keeps a switch left on from firing at start.
    setScreenshotSwitch(true);
    manager().tick();
    EXPECT_FALSE(fileExists("Screen001.png")) << "already on at start";

    setScreenshotSwitch(false);
    manager().tick();
    setScreenshotSwitch(true);
    manager().tick();
    EXPECT_TRUE(fileExists("Screen001.png"));
    const std::string toast = toastText.c_str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(toast.rfind(uiText(TextId::Screenshot) + ": ", 0), 0u) << toast;
    EXPECT_NE(toast.find("Screen001.png"), std::string::npos) << toast;
    // Compares the end of the toast with two spaces and the OK text. For a two-letter word these
    // are the last 4 characters. A toast shorter than that would wrap the unsigned subtraction and
    // make substr() throw.
    EXPECT_EQ(toast.substr(toast.size() - uiText(TextId::Ok).size() - 2), "  " + uiText(TextId::Ok))
        << toast;

    manager().tick();
    EXPECT_FALSE(fileExists("Screen002.png")) << "held on: one picture only";
    setScreenshotSwitch(false);
    manager().tick();
    setScreenshotSwitch(true);
    manager().tick();
    EXPECT_TRUE(fileExists("Screen002.png"));
}

TEST_F(ScreenChecksTest, UnassignedScreenshotSwitchTakesNoPicture)
{
    // SetUp() has cleared the switch. Several ticks are needed because the first one could be
    // silent merely for being the first.
    for (int i = 0; i < 3; ++i)
        manager().tick();
    EXPECT_FALSE(fileExists("Screen001.png"));
}

TEST_F(ScreenChecksTest, BacklightFollowsTheSettingsAndTheBattery)
{
    manager().tick();
    EXPECT_EQ(services.levels, std::vector<int>{700});
    EXPECT_EQ(services.lowFlagLevels, std::vector<int>{700});

    config().setBacklightAuto(true);
    manager().tick();
    EXPECT_EQ(services.levels.size(), 1u) << "automatic: the level is left alone";

    // Automatic control is still on here, so this also shows that mode 0 takes precedence over it
    // and sets level 0.
    config().backlightMode = 0;
    manager().tick();
    EXPECT_EQ(services.levels.back(), 0);
    EXPECT_EQ(services.lowFlagLevels.back(), 0);

    // Two voltages keep the limit from flickering: it drops to 300 at 3.39 V and returns to 1000
    // only above 3.50 V, here at 3.51 V. The second tick at 3.39 V changes nothing, as the limit
    // is already 300.
    services.voltage = 339;
    manager().tick();
    manager().tick();
    EXPECT_EQ(services.limitSwitches, std::vector<int>{300}) << "once, then the limit is 300";
    services.voltage = 350;
    manager().tick();
    EXPECT_EQ(services.limitSwitches.size(), 1u) << "3.50 V is not above the recovery voltage";
    services.voltage = 351;
    manager().tick();
    EXPECT_EQ(services.limitSwitches, (std::vector<int>{300, 1000}));
}

TEST_F(ScreenChecksTest, DefaultServicesDriveTheSettingsBacklight)
{
    // Null selects the built-in services, so the real backlight is driven and read back. A
    // requested level of 0 ends as 20, yet the low flag is still set.
    setLoopServices(nullptr);
    manager().tick();
    EXPECT_EQ(backlightLevel(), 700);
    EXPECT_EQ(systemState().outputMode & OutputBacklightLow, 0);
    config().backlightMode = 0;
    manager().tick();
    EXPECT_EQ(backlightLevel(), 20) << "the lowest level the backlight takes";
    EXPECT_NE(systemState().outputMode & OutputBacklightLow, 0);
    // TearDown() does not touch the output flag or the real backlight level, so both are put back
    // here.
    systemState().outputMode &= static_cast<uint8_t>(~OutputBacklightLow);
    setBacklightLevel(1000);
}

TEST_F(ScreenChecksTest, KeyStartsTheBacklightTimeoutOfTheMode)
{
    services.clock = &harness->clock;
    config().backlightMode = 1; // 10 s
    // Keys and the closing time are scheduled first, because pushForm() returns only after the
    // form has closed. The closing time of 12 s leaves room for the 10 s timeout.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->closeEverythingAt(12000);
    manager().pushForm(std::make_unique<IdleForm>(), false);
    EXPECT_GE(services.wakes, 1);
    ASSERT_EQ(services.dimTimes.size(), 1u) << "dimming starts once";
    // The key goes down at 100 ms and up at 200 ms, so 10 s later lies between 10100 and 10200.
    EXPECT_GE(services.dimTimes[0], 10100);
    EXPECT_LE(services.dimTimes[0], 10200);
}

TEST_F(ScreenChecksTest, PendingCommandAsksOnceAndAppliesTheAnswer)
{
    constexpr uint32_t DeviceId = 0x2A000001;
    deviceRegistry().addDevice(DeviceId, 0, 0, 0, 0, 0, 0, "Gyro");
    addConfirmingCommand(DeviceId);

    manager().tick();
    ASSERT_EQ(services.messageTitles.size(), 1u);
    EXPECT_EQ(services.messageTitles[0], uiText(TextId::ApplyChanges));
    EXPECT_EQ(services.messageTexts[0], "Gain");
    EXPECT_EQ(services.messageExtras[0], "Gyro");
    EXPECT_EQ(services.messageTimeouts[0], 5000);
    EXPECT_TRUE(services.messageYesNo[0]);
    const CommandRuntime& asked = appConfig().model.runtime.commands[0];
    // The request is cleared and the accepted command is marked armed and pending. With the
    // request gone, the next tick has nothing to ask.
    EXPECT_EQ(asked.confirmRequest, 0);
    EXPECT_EQ(asked.armed, 1);
    EXPECT_EQ(asked.pending, 1);
    EXPECT_FALSE(popupOpen);

    manager().tick();
    EXPECT_EQ(services.messageTitles.size(), 1u) << "answered commands are not asked again";
}

TEST_F(ScreenChecksTest, PendingCommandRefusedStaysUnsent)
{
    // No device is registered under id 0, so the box appears without a device name. After the
    // answer 0 the command is neither armed nor pending.
    addConfirmingCommand(0);
    services.answer = 0;
    manager().tick();
    ASSERT_EQ(services.messageExtras.size(), 1u);
    EXPECT_EQ(services.messageExtras[0], "") << "unknown device: no name";
    EXPECT_EQ(appConfig().model.runtime.commands[0].armed, 0);
    EXPECT_EQ(appConfig().model.runtime.commands[0].pending, 0);
}

TEST_F(ScreenChecksTest, WeakAntennaShowsOneNoticeNamingTheReceiver)
{
    // Switches the check on, removes the hold-off and forgets an earlier notice, so the very first
    // tick may warn. The second tick must stay silent.
    config().checkRx = 1;
    config().receiverAlarmHoldOff = 0;
    config().weakAntennaChecked = 0;
    systemState().link.antennaSignal[0] = 0;
    systemState().link.antennaSignal[1] = 15;

    manager().tick();
    manager().tick();
    ASSERT_EQ(services.messageTitles.size(), 1u);
    EXPECT_EQ(services.messageTitles[0], uiText(TextId::LowSignal));
    EXPECT_EQ(services.messageTexts[0], "Rx1 " + uiText(TextId::Antenna) + " < 8");
    EXPECT_EQ(services.messageExtras[0], uiText(TextId::CheckSignalBeforeFlight));
    EXPECT_EQ(services.messageTimeouts[0], 10000);
    EXPECT_FALSE(services.messageYesNo[0]) << "OK only";
}

TEST_F(ScreenChecksTest, NoWeakAntennaNoticeWhileTheWarningsWait)
{
    config().checkRx = 1;
    config().receiverAlarmHoldOff = 0;
    systemState().link.antennaSignal[0] = 15;
    // A first tick counts as 1 ms, so nearly the whole 100 ms are still to run when the check
    // would be due.
    manager().deferWarnings(100);
    manager().tick();
    EXPECT_TRUE(services.messageTitles.empty());
}

TEST_F(ScreenChecksTest, ShortMenuOpensNoHelpInChineseOrJapanese)
{
    // The scan finds languages by their folders, so these must exist before scanLanguages() is
    // called and before a code is looked up.
    for (const char* code : {"en", "jp", "zh"})
        std::filesystem::create_directories(workDir() + "/Lang/" + code);
    appLocale().scanLanguages();
    for (const char* code : {"zh", "jp", "en"}) {
        config().languageIndex = appLocale().findLanguageCode(code);
        ASSERT_GE(config().languageIndex, 0) << code;
        // Assigning a new harness directly would build it while the old one still exists.
        harness.reset(); // the previous manager goes before the next one comes
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(KEY_MENU, 100, 200);
        harness->closeEverythingAt(400);
        IdleForm* form = new IdleForm;
        // The plain pointer serves only to set the help page before the manager takes the form
        // over. It is invalid after pushForm().
        form->helpPage = 16;
        manager().pushForm(std::unique_ptr<Form>(form), false);
        // The new harness has its own services, so the help pages are counted there and not in the
        // fixture's member. The English round proves that the same key press does open help when
        // it is allowed.
        EXPECT_EQ(harness->services.helpPages.size(), std::string(code) == "en" ? 1u : 0u) << code;
    }
}

} // namespace
