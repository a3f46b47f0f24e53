/*
 * Runs the home screen in a simulated screen loop and checks its keys, switches, options panel and
 * painting. A test first schedules key presses, switch changes and sampling callbacks at given
 * times, then calls runHome, which plays them in order until the end time; the collected samples
 * are compared afterwards. Callbacks reach the running form through home, so that pointer is read
 * when they fire and not when they are scheduled. Painted results are compared with golden images.
 */
#include "HomeScreenTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class HomeScreenTest : public HomeScreenFixture
{
};

TEST_F(HomeScreenTest, ShowsTimersTelemetryAndModelTile)
{
    seedTwoPages();
    runHome(400);
    EXPECT_TRUE(matchesGoldenScreen("home_screen"));
}

} // namespace

namespace {

const char* keyText(const SoftKey& key)
{
    // A key without text yields an empty string, since building a std::string from a null pointer
    // is undefined.
    return key.text() ? key.text()->c_str() : "";
}

// A copy of the values at one moment, because the form goes on changing them after the sample is
// taken.
struct SoftKeyState
{
    int32_t kinds[5];
    int16_t page;
};

SoftKeyState stateOf(const HomeScreenForm& form)
{
    SoftKeyState state{};
    for (int i = 0; i < 5; ++i)
        state.kinds[i] = form.softKeys[i].kind;
    state.page = form.page;
    return state;
}

// KEY_2 and KEY_3 belong to soft keys 1 and 2. The samples give page 0, then 1 after the first
// KEY_3, still 1 after the second, and 0 after KEY_2.
TEST_F(HomeScreenTest, PageKeysMoveWithinThePagesAndDimAtTheEnds)
{
    seedTwoPages();
    std::vector<SoftKeyState> seen;
    auto record = [&] { seen.push_back(stateOf(*home)); };
    harness->at(150, record);
    harness->holdKey(KEY_3, 200, 260);
    harness->at(300, record);
    harness->holdKey(KEY_3, 400, 460); // already on the last page
    harness->at(500, record);
    harness->holdKey(KEY_2, 600, 660);
    harness->at(700, record);
    runHome(800);
    ASSERT_EQ(seen.size(), 4u);
    const int16_t pages[] = {0, 1, 1, 0};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].page, pages[i]);
        // With two pages, being on the first means there is nothing before it, and not being on it
        // means there is nothing after it, so exactly one of the two arrows is dimmed.
        const bool first = pages[i] == 0;
        EXPECT_EQ(seen[i].kinds[0], SoftKey::IconKey);
        EXPECT_EQ(seen[i].kinds[1], first ? SoftKey::IconDisabled : SoftKey::IconKey);
        EXPECT_EQ(seen[i].kinds[2], first ? SoftKey::IconKey : SoftKey::IconDisabled);
    }
}

TEST_F(HomeScreenTest, RecordingKeyStartsAndStops)
{
    seedTwoPages();
    std::vector<std::string> labels;
    std::vector<int32_t> states;
    // Label and logger state are sampled together: the label names what the next press would do,
    // so it reads Start while the logger is stopped.
    auto record = [&] {
        labels.emplace_back(keyText(home->softKeys[3]));
        states.push_back(loggerState());
    };
    harness->at(150, record);
    harness->holdKey(KEY_4, 200, 260);
    harness->at(300, record);
    harness->holdKey(KEY_4, 400, 460);
    harness->at(500, record);
    runHome(600);
    EXPECT_EQ(labels, (std::vector<std::string>{"Start", "Stop", "Start"}));
    EXPECT_EQ(states, (std::vector<int32_t>{LoggerStopped, LoggerStarted, LoggerStopped}));
}

TEST_F(HomeScreenTest, ClearOffersTheDataAnalyserUntilEsc)
{
    seedTwoPages();
    countOpenings<1>(form_key::DataAnalyzer);
    openings<1> = 0;
    std::vector<int32_t> kinds;
    std::vector<std::string> toasts;
    auto record = [&] { kinds.push_back(home->softKeys[4].kind); };
    harness->holdKey(KEY_5, 200, 260);
    // Read while the key is still down, 40 ms after the press, so the toast is caught while it is
    // fresh.
    harness->at(240, [&] { toasts.emplace_back(toastText.c_str()); });
    harness->at(300, record);
    harness->holdKey(KEY_5, 400, 460); // opens the data analyser
    // Back from the analyser the key still carries its icon; the text returns only after Esc.
    harness->at(600, record);
    harness->holdKey(KEY_ESC, 700, 760);
    harness->at(800, record);
    runHome(900);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Cleared"}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{SoftKey::IconKey, SoftKey::IconKey, SoftKey::TextKey}));
    EXPECT_EQ(openings<1>, 1);
}

TEST_F(HomeScreenTest, HeldClearResetsLongResetTimersAndSwallowsRepeats)
{
    const int16_t shortReset = addTimer("Short", 0, 600000, 5000, Timer::ResetShort);
    const int16_t longReset = addTimer("Long", 0, 600000, 7000, Timer::ResetLong);
    std::vector<int32_t> afterPress;
    auto times = [&] {
        const ModelEdit read(model());
        afterPress.push_back(model().timerById(shortReset)->currentTime);
        afterPress.push_back(model().timerById(longReset)->currentTime);
    };
    // The key stays down for 2300 ms, long enough for repeats. The sample at 300 sees just the
    // first press, the one at 2600 the whole hold.
    harness->maskAt(200, KEY_5);
    harness->at(300, times);
    harness->maskAt(2500, 0);
    harness->at(2600, times);
    runHome(2700);
    // The press resets the short one; the first repeat the long one too.
    EXPECT_EQ(afterPress, (std::vector<int32_t>{0, 7000, 0, 0}));
    std::vector<int32_t> repeats;
    for (const ScannedKey& key : harness->keysOf(KEY_5))
        repeats.push_back(key.repeat);
    // The list ends at repeat 2 although the key is held much longer, so the later repeats have
    // been swallowed.
    EXPECT_EQ(repeats, (std::vector<int32_t>{1, 2}));
}

TEST_F(HomeScreenTest, BothPageSwitchesAlternateBetweenTwoPages)
{
    seedTwoPages();
    model().menuLeftSwitch = logicSwitch(0);
    model().menuRightSwitch = logicSwitch(1);
    std::vector<int16_t> pages;
    // Both switches go on in the same callback, so the form sees them together and not one before
    // the other.
    harness->at(100, [&] {
        switches.outputs[0] = 4000;
        switches.outputs[1] = 4000;
    });
    // Five samples, 20 ms apart from 200 to 280. With two pages, neighbours differ only if an odd
    // number of page moves lies between them.
    for (int t = 200; t < 300; t += 20)
        harness->at(t, [&] { pages.push_back(home->page); });
    runHome(300);
    ASSERT_EQ(pages.size(), 5u);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_NE(pages[i], pages[i - 1]) << i;
}

TEST_F(HomeScreenTest, PageSwitchMovesOncePerSwitchOnWithMorePages)
{
    seedTwoPages();
    // These six tiles add a third page, so that a second move to the right is visible as page 2
    // and does not fall under the two-page alternation.
    show(TimerTelemList::TypeBuiltinTile, 10);
    for (int i = 0; i < 5; ++i)
        show(TimerTelemList::TypeBuiltinTile, 5); // page 2
    model().menuRightSwitch = logicSwitch(1);
    std::vector<int16_t> pages;
    // The output stays on for over 200 ms, yet the page must move by one. It has to go off at 320
    // before switching on again at 400 counts as a new move.
    harness->at(100, [&] { switches.outputs[1] = 4000; });
    harness->at(300, [&] { pages.push_back(home->page); });
    harness->at(320, [&] { switches.outputs[1] = -4000; });
    harness->at(400, [&] { switches.outputs[1] = 4000; });
    harness->at(500, [&] { pages.push_back(home->page); });
    runHome(600);
    EXPECT_EQ(pages, (std::vector<int16_t>{1, 2}));
}

TEST_F(HomeScreenTest, EnterAndTrimKeysOpenTheTrimForm)
{
    countOpenings<2>(form_key::Trim);
    openings<2> = 0;
    harness->holdKey(KEY_ENTER, 200, 260);
    harness->holdKey(KEY_TRIM2_UP, 400, 460);
    runHome(600);
    EXPECT_EQ(openings<2>, 2);
}

TEST_F(HomeScreenTest, PaintWithoutChangeLeavesTheModelUnmodified)
{
    seedTwoPages();
    // Seeding edits the model, so the flag is cleared after it and before the first paint.
    model().modified = 0;
    runHome(500);
    EXPECT_EQ(model().modified, 0);
}

TEST_F(HomeScreenTest, UsbQuestionOncePerConnection)
{
    harness->services.messageBox = [] { return std::make_unique<CountingForm>(&openings<3>); };
    openings<3> = 0;
    // Connected, unplugged and connected again: two connections give two questions, although the
    // loop sees the connected state many times.
    harness->at(100, [] { systemState().usbConnected = 1; });
    harness->at(300, [] { systemState().usbConnected = 0; });
    harness->at(400, [] { systemState().usbConnected = 1; });
    runHome(600);
    EXPECT_EQ(openings<3>, 2);
    EXPECT_EQ(harness->services.messageTitles,
              (std::vector<std::string>{"Connect USB?", "Connect USB?"}));
    // The system state is shared between tests, so the cable is unplugged again here.
    systemState().usbConnected = 0;
}

TEST_F(HomeScreenTest, MenuOpensMainMenuAndANewHelicopterItsWizard)
{
    countOpenings<4>(form_key::MainMenu);
    countOpenings<5>(form_key::HeliWizard);
    openings<4> = 0;
    openings<5> = 0;
    // The flag is a one-time request: it is cleared once the wizard has been opened, so two menu
    // presses give two main menus but one wizard.
    harness->at(150, [] {
        model().modelType = Model::TypeHelicopter;
        model().newModelFlags |= Model::NewModelRunning;
    });
    harness->holdKey(KEY_MENU, 200, 260);
    harness->holdKey(KEY_MENU, 500, 560);
    runHome(800);
    EXPECT_EQ(openings<4>, 2);
    EXPECT_EQ(openings<5>, 1);
    EXPECT_EQ(model().newModelFlags & Model::NewModelRunning, 0);
}

} // namespace

namespace {

// Saves the three settings these tests alter and puts them back through their setters. The changed
// mark is cleared at both ends, so that isChanged() speaks only for the test and the restoring
// leaves no pending save behind.
class HomeOptionsTest : public HomeScreenFixture
{
protected:
    void SetUp() override
    {
        HomeScreenFixture::SetUp();
        Config& config = appConfig();
        saved_[0] = config.loggingStatus;
        saved_[1] = config.colorScheme;
        saved_[2] = config.soundVolume;
        config.clearChanged();
    }
    void TearDown() override
    {
        Config& config = appConfig();
        config.setLoggingStatus(saved_[0]);
        config.setColor(static_cast<uint8_t>(saved_[1]));
        config.setVolume(saved_[2]);
        config.clearChanged();
        HomeScreenFixture::TearDown();
    }
    // In this order: logging status, colour scheme, sound volume.
    int32_t saved_[3] = {};
};

TEST_F(HomeOptionsTest, PanelShowsTheSettingsAndSavesThemOnClose)
{
    appConfig().setVolume(6);
    appConfig().clearChanged();
    seedTwoPages();
    std::vector<int32_t> f1Kinds;
    harness->holdKey(KEY_1, 200, 260);
    harness->at(300, [&] {
        f1Kinds.push_back(home->softKeys[0].kind);
        EXPECT_EQ(home->optVolume->value, 6);
        EXPECT_EQ(home->optTelemetry->selected, appConfig().loggingStatus);
        // The selection is set in code, so optionsChanged is called by hand to carry it into the
        // settings.
        home->optTelemetry->select(1);
        home->optionsChanged();
    });
    harness->at(400, [&] { EXPECT_TRUE(matchesGoldenScreen("home_options")); });
    harness->holdKey(KEY_1, 500, 560);
    harness->at(600, [&] { f1Kinds.push_back(home->softKeys[0].kind); });
    runHome(700);
    EXPECT_EQ(f1Kinds, (std::vector<int32_t>{SoftKey::IconDisabled, SoftKey::IconKey}));
    EXPECT_EQ(appConfig().loggingStatus, 1);
    // The cleared mark and the key found in the file together show that closing the panel wrote
    // the settings.
    EXPECT_FALSE(appConfig().isChanged());
    EXPECT_NE(folder.readFile("Config.jsn").find("\"logging-Status-Type\""), std::string::npos);
}

TEST_F(HomeOptionsTest, ColourProfileGoesToModelAndSettings)
{
    const ColourScheme* second = colourSchemeAt(1);
    // Stops here when there is no second scheme, since the checks below dereference the pointer.
    ASSERT_NE(second, nullptr);
    model().modified = 0;
    harness->at(100, [&] {
        home->optScheme->select(1);
        home->optScheme->notifyHandler(); // as the list dialog does
    });
    runHome(200);
    EXPECT_EQ(model().colorScheme, second->id);
    EXPECT_EQ(appConfig().colorScheme, second->id);
    EXPECT_EQ(model().modified, 1);
}

} // namespace

namespace {

TEST_F(HomeScreenTest, EmptyPageShowsLogosModelTileAndTheLogoFile)
{
    // Opened in binary mode so that no byte of the picture is altered on the way into the test
    // folder, where it gets a .bin name.
    std::ifstream png(std::string(RCE_TEST_DATA) + "/images/rgba8.png", std::ios::binary);
    folder.writeFile("Img/logo225.bin", std::string(std::istreambuf_iterator<char>(png), {}));
    // With no items left the layout still has page 0, which is why lastPage is expected to be 0.
    model().flightModes[0].displayedItems.clear();
    harness->at(250, [&] {
        EXPECT_EQ(home->lastPage, 0);
        EXPECT_EQ(home->logoResult, 0);
    });
    runHome(300);
    EXPECT_TRUE(matchesGoldenScreen("home_screen_empty"));
}

TEST_F(HomeScreenTest, TerminalModeDrivesTheBoxButtons)
{
    show(TimerTelemList::TypeBuiltinTile, 7);
    show(TimerTelemList::TypeBuiltinTile, 5);
    // The command byte is 0xF1 when terminal mode is idle. Holding KEY_1 clears its top bit, 0xF1
    // to 0x71, and leaving the mode clears the lowest bit, giving 0xF0.
    std::vector<uint8_t> bytes;
    std::vector<int32_t> okKinds;
    harness->holdKey(KEY_ESC, 200, 260);
    harness->at(300, [&] {
        bytes.push_back(systemState().rfCommand);
        okKinds.push_back(home->softKeys[4].kind);
        EXPECT_EQ(home->softKeys[0].icon(), &builtinIcon(BuiltinIcon::Left));
    });
    // Set as a mask and not as a short press, so the key is surely down when the byte is sampled
    // at 450.
    harness->maskAt(400, KEY_1);
    harness->at(450, [&] { bytes.push_back(systemState().rfCommand); });
    harness->maskAt(500, 0);
    harness->holdKey(KEY_5, 600, 660); // Ok leaves terminal mode
    harness->at(700, [&] {
        bytes.push_back(systemState().rfCommand);
        // The key is a text key in both modes, so the kind alone cannot tell Ok from Clr; the text
        // check below does.
        okKinds.push_back(home->softKeys[4].kind);
        EXPECT_EQ(home->terminalMode, 0);
        EXPECT_STREQ(keyText(home->softKeys[4]), "Clr");
    });
    runHome(800);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF1, 0x71, 0xF0}));
    EXPECT_EQ(okKinds, (std::vector<int32_t>{SoftKey::TextKey, SoftKey::TextKey}));
}

} // namespace

namespace {

TEST_F(HomeScreenTest, RotaryKeysStepThroughRecordedLaps)
{
    const int16_t id = addTimer("Laps", 0, 600000, 45000);
    {
        // The edit lives in its own block, so it ends before the home screen starts to use the
        // timer.
        const ModelEdit edit(model());
        Timer* timer = model().timerById(id);
        timer->types = Timer::TypeLaps;
        timer->lapCount = 2;
        timer->laps[0] = 312;
        timer->laps[1] = 298;
    }
    show(TimerTelemList::TypeTimer, id);
    std::vector<int> laps;
    auto record = [&] { laps.push_back(home->lapIndex); };
    harness->at(150, record);
    // Four presses, each sampled 40 ms after its release and before the next one. Two laps are
    // recorded, so the third and fourth press leave the index at 2, and KEY_DOWN then steps back
    // to 1.
    for (int t = 200; t <= 500; t += 100) {
        harness->holdKey(KEY_UP, t, t + 40);
        harness->at(t + 80, record);
    }
    harness->holdKey(KEY_DOWN, 600, 640);
    harness->at(680, record);
    runHome(700);
    // Laps 0 and 1 are recorded; past them the index stops one behind.
    EXPECT_EQ(laps, (std::vector<int>{0, 1, 2, 2, 2, 1}));
}

} // namespace

namespace {

TEST_F(HomeOptionsTest, AutomaticBacklightButtonTogglesAndLocksTheIntensity)
{
    const bool before = appConfig().backlightAuto();
    std::vector<bool> disabled;
    harness->at(100, [&] {
        // Stands for a press of the button: optionsChanged takes the mark back to 0 and flips the
        // setting, so isChecked does not hold the setting itself.
        home->optAutoBacklight->isChecked = 1;
        home->optionsChanged();
        disabled.push_back(!home->optIntensity->isEnabled());
        EXPECT_EQ(home->optAutoBacklight->isChecked, 0);
        EXPECT_EQ(home->optAutoBacklight->icon,
                  &builtinIcon(before ? BuiltinIcon::Cross : BuiltinIcon::Ok));
        // The second press also restores the backlight setting, which the fixture does not save.
        home->optAutoBacklight->isChecked = 1;
        home->optionsChanged();
        disabled.push_back(!home->optIntensity->isEnabled());
    });
    runHome(200);
    // The intensity is locked exactly while automatic backlight is on. If it was off before, the
    // first press locks it and the second frees it, giving true, false.
    EXPECT_EQ(disabled, (std::vector<bool>{!before, before}));
    EXPECT_EQ(appConfig().backlightAuto(), before);
}

} // namespace
