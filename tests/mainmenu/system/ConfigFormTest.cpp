/*
 * Checks the settings page in both directions: the rows show the global configuration, and a
 * changed row writes back into it through its handler. Destroying the form saves changed settings
 * to Config.jsn and, after a language change, asks for all forms to close. Some tests build the
 * form on the stack and call handlers directly, others run it through the harness with timed keys.
 * The fixture supplies two small language files and puts shared settings back afterwards.
 */
#include "mainmenu/system/SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/LinkStatsForm.h"
#include "mainmenu/system/StickModeForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "platform/Locale.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <memory>

namespace {

class ConfigFormTest : public SystemFormFixture
{
protected:
    // The language files must exist before the scan, and the scan must run before the index of
    // "en" is looked up. The changed mark is cleared last, so that a test sees just its own
    // changes.
    void SetUp() override
    {
        SystemFormFixture::SetUp();
        registerSystemMenuForms();
        folder.writeFile("Lang/en/lang.jsn", R"([{"id": 1, "text": "English"}])");
        folder.writeFile("Lang/de/lang.jsn",
                         R"([{"id": 1, "text": "Deutsch"}, {"id": 75, "text": "Konfiguration"},
                             {"id": 185, "text": "Sprache"}])");
        appLocale().scanLanguages();
        Config& config = appConfig();
        config.setLanguageIndex(appLocale().findLanguageCode("en"));
        config.clearChanged();
    }
    // The configuration and the locale outlive a test, so values changed here would leak into the
    // next one. The changed mark is cleared after the setters, which may set it again.
    void TearDown() override
    {
        Config& config = appConfig();
        config.languageIndex = -1;
        std::strcpy(config.languageCode, "en");
        appLocale().setLanguage("en", false);
        appLocale().modelSwitched = 0;
        config.transmitterMode = 0;
        config.distanceFeet = 0;
        config.soundProfile = 2;
        config.ppmType = 1;
        config.setVibration(0, 0);
        config.startVibration(0);
        config.userName.assign("");
        config.clearChanged();
        SystemFormFixture::TearDown();
    }
    // Acts like a choice made in the box. The handler gets no value passed in, so the selection
    // has to be in place before it is notified.
    static void change(Selectbox* box, int selection)
    {
        box->select(selection);
        box->notifyHandler();
    }
};

TEST_F(ConfigFormTest, RowsShowTheSettings)
{
    Config& config = appConfig();
    // Stored modes count from 0 and the label counts from 1, so 1 is shown as "2:". The settings
    // are written before the form is built because its rows are read without any update or paint.
    config.transmitterMode = 1;
    config.soundProfile = 3;
    config.ppmType = 4;
    config.userName.assign("Pilot");
    ConfigForm form;
    EXPECT_EQ(form.childCount(), 19);
    EXPECT_STREQ(form.languageBox->shownText(), "English");
    EXPECT_STREQ(form.userNameBox->text.c_str(), "Pilot");
    EXPECT_STREQ(form.stickModeLabel->text.c_str(), "2: RUD+THR|ELE+AIL");
    EXPECT_STREQ(form.soundBox->shownText(), "Voice only");
    EXPECT_STREQ(form.ppmBox->shownText(), "PPM16 Positive");
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    form.dateBox->getDate(year, month, day);
    EXPECT_EQ(year, 2012);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 1);
}

TEST_F(ConfigFormTest, EveryChangeGoesIntoTheSettings)
{
    Config& config = appConfig();
    ConfigForm form;
    struct Case
    {
        // A pointer to member lets one loop drive all the select boxes; the lambda beside it reads
        // back the setting that the box should have changed.
        Selectbox* ConfigForm::*box;
        int selection;
        std::function<int()> stored;
    } cases[] = {
        {&ConfigForm::soundBox, 0, [&] { return config.soundProfile; }},
        {&ConfigForm::distanceBox, 1, [&] { return config.distanceFeet; }},
        {&ConfigForm::temperatureBox, 1, [&] { return config.temperatureFahrenheit; }},
        {&ConfigForm::frequencyBox, 1, [&] { return config.transmitStandardSpeed; }},
        {&ConfigForm::fastStartBox, 1, [&] { return int(config.fastStartOn); }},
        {&ConfigForm::reverseBox, 1, [&] { return int(config.reverseNavigation); }},
        {&ConfigForm::rollingBox, 0, [&] { return int(config.rollNavigation); }},
        {&ConfigForm::ppmBox, 3, [&] { return config.ppmType; }},
        {&ConfigForm::ppmjBox, 4, [&] { return config.ppmjType; }},
        {&ConfigForm::micBox, 2, [&] { return int(config.mic()); }},
        {&ConfigForm::checkRxBox, 0, [&] { return int(config.checkRx); }},
    };
    for (const Case& c : cases) {
        // Cleared in each round, or the mark left by the previous box would hide a handler that
        // forgets to set it.
        config.clearChanged();
        change(form.*c.box, c.selection);
        EXPECT_EQ(c.stored(), c.selection);
        EXPECT_TRUE(config.isChanged());
    }
    form.userNameBox->text.assign("Jana");
    form.userNameBox->notifyHandler();
    EXPECT_STREQ(config.userName.c_str(), "Jana");
    form.screenshotBox->source.assignInput(12, 13, 0);
    form.screenshotBox->notifyHandler();
    EXPECT_EQ(int(config.screenshotControl.controlId), 13);
    // TearDown does not cover these settings, so the test puts them back itself. The checks above
    // are EXPECTs, which go on after a failure, so this part is still reached.
    config.screenshotControl = SwitchItem(false, false);
    config.setTransmitStandardSpeed(0);
    config.setCheckRx(true);
    config.setMic(0);
    config.setPpmjType(0);
    config.setRollNavigation(true);
    config.setReverseNavigation(false);
    config.setFastStart(false);
    config.setTemperatureFahrenheit(0);
}

TEST_F(ConfigFormTest, ChangedVibrationRunsItsTestOnThatMotorOnly)
{
    Config& config = appConfig();
    ConfigForm form;
    change(form.vibrationLeftBox, 2);
    uint8_t left = 0;
    uint8_t right = 0;
    config.vibration(&left, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 0);
    // Motor 0 is the left one and motor 1 the right one. A nonzero step means that the motor is
    // running its test.
    EXPECT_NE(config.vibrationMotors.step(0), 0);
    EXPECT_EQ(config.vibrationMotors.step(1), 0);

    // Stops the test still running from the left motor; otherwise the idle check below would fail
    // whatever the distance handler does.
    config.startVibration(0);
    change(form.distanceBox, 1);
    EXPECT_TRUE(config.vibrationMotors.idle()) << "no test without a vibration change";
    change(form.vibrationRightBox, 1);
    // The left setting is still 2 at this point, yet its motor stays still: the test follows the
    // changed row, not the stored strengths.
    EXPECT_EQ(config.vibrationMotors.step(0), 0);
    EXPECT_NE(config.vibrationMotors.step(1), 0);
}

TEST_F(ConfigFormTest, SettingsAreSavedWhenTheScreenCloses)
{
    auto* form = new ConfigForm();
    // The change has to come while the form is open, before ESC closes it. After run the pointer
    // must not be used any more.
    harness->at(400, [form] { change(form->distanceBox, 1); });
    run(form, {0, KEY_ESC});
    const std::string saved = folder.readFile("Config.jsn");
    EXPECT_NE(saved.find("\"distance-Feet\":1"), std::string::npos) << saved;
    EXPECT_FALSE(appConfig().isChanged());
}

TEST_F(ConfigFormTest, NothingIsSavedWhileTheModelIsLocked)
{
    // With a nonzero lock code closing writes no file, and the changed mark stays set because the
    // change is still unsaved.
    appConfig().modelLockCode = 12;
    auto* form = new ConfigForm();
    harness->at(400, [form] { change(form->distanceBox, 1); });
    run(form, {0, KEY_5});
    EXPECT_FALSE(folder.exists("Config.jsn"));
    EXPECT_TRUE(appConfig().isChanged());
}

TEST_F(ConfigFormTest, FailedSaveShowsItsError)
{
    // A folder in its place: Config.jsn cannot be replaced.
    std::filesystem::create_directories(folder.workDir() + "/Config.jsn/inside");
    {
        ConfigForm form;
        // The save runs in the form's destructor, so the toast can be checked only after this
        // block ends.
        change(form.distanceBox, 1);
    }
    EXPECT_STREQ(toastText.c_str(), "Unable to save configuration");
    EXPECT_TRUE(std::filesystem::is_directory(folder.workDir() + "/Config.jsn/inside"));
    EXPECT_TRUE(appConfig().isChanged()) << "kept in memory";
}

TEST_F(ConfigFormTest, NewLanguageRebuildsAtOnceAndReturnsHome)
{
    auto form = std::make_unique<ConfigForm>();
    // Focus is put on a known row first, to show that the rebuild keeps it.
    form->focusChild(true, 2);
    change(form->languageBox, appLocale().findLanguageCode("de"));
    paintScreen(*form);
    EXPECT_STREQ(form->title->c_str(), "Konfiguration");
    EXPECT_EQ(form->focusIndex, 2) << "the same row keeps the focus";
    EXPECT_STREQ(form->languageBox->shownText(), "Deutsch");
    EXPECT_STREQ(appConfig().languageCode, "de");
    // The request to close all forms and the locale's switch mark are checked after the form is
    // destroyed.
    form.reset();
    EXPECT_TRUE(harness->manager.closeAllRequested);
    EXPECT_EQ(appLocale().modelSwitched, 1);
}

TEST_F(ConfigFormTest, SameLanguageAgainChangesNothing)
{
    auto form = std::make_unique<ConfigForm>();
    // Selecting the current index again still runs the handler, which must notice that the
    // language is the same.
    change(form->languageBox, form->languageBox->selected);
    form.reset();
    EXPECT_FALSE(harness->manager.closeAllRequested);
    EXPECT_EQ(appLocale().modelSwitched, 0);
}

TEST_F(ConfigFormTest, StickModePageChangesOnlyTheSetting)
{
    auto* form = new ConfigForm();
    std::string shown;
    // The label is read while the form is still open; by the time run returns, the form may be
    // gone. Setting 3 appears as "4:".
    harness->at(1150, [&] { shown = form->stickModeLabel->text.c_str(); });
    run(form, {KEY_3, KEY_4, KEY_5, 0, KEY_ESC});
    EXPECT_EQ(shown, "4: THR+AIL|RUD+ELE");
    EXPECT_EQ(appConfig().transmitterMode, 3);
    EXPECT_EQ(appConfig().model.modified, 0) << "the running model is left alone";
}

TEST_F(ConfigFormTest, HoldingF1AndF2OpensTheLinkStatisticsOncePerHold)
{
    auto* form = new ConfigForm();
    std::vector<int> forms;
    // The samples fall late in the first hold, after ESC has closed the statistics, and late in
    // the second hold. A count of 2 at 1600 ms, well over a second into the hold, means that
    // holding on did not stack a second page.
    for (int64_t t : {1600, 2300, 3900})
        harness->at(t, [&] { forms.push_back(harness->manager.formCount()); });
    harness->maskAt(300, KEY_1);
    harness->maskAt(320, KEY_1 | KEY_2);
    harness->maskAt(1700, 0);
    harness->holdKey(KEY_ESC, 2000, 2100); // closes the statistics
    harness->maskAt(2500, KEY_1 | KEY_2);
    harness->maskAt(4000, 0);
    harness->holdKey(KEY_ESC, 4300, 4400);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_EQ(forms, (std::vector<int>{2, 1, 2}));
}

TEST_F(ConfigFormTest, TimeBoxFollowsTheClockAndDateGoesToTheClock)
{
    ConfigForm form;
    // A time far from the clock's, so that 12:22 can only come from the update. Seconds are not
    // compared because they vary.
    form.timeBox->setTime(false, 3, 4, 5);
    EXPECT_TRUE(form.update(500));
    bool negative = false;
    uint8_t h = 0;
    uint8_t m = 0;
    uint8_t s = 0;
    form.timeBox->time(negative, h, m, s);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 22);

    // Capture starts and the mark is cleared just before the date change, so both checks below
    // speak for that change alone.
    LogCapture log;
    appConfig().clearChanged();
    form.dateBox->setDate(2024, 5, 6);
    form.dateBox->notifyHandler();
    EXPECT_EQ(log.count("Date: 6. 5. 2024"), 1);
    EXPECT_TRUE(appConfig().isChanged());
}

TEST_F(ConfigFormTest, RegisteredUnderItsKey)
{
    // SetUp has already registered the forms, so this also shows that registering twice does no
    // harm.
    registerSystemMenuForms();
    std::unique_ptr<Form> made(FormTable::create(form_key::Config));
    EXPECT_NE(dynamic_cast<ConfigForm*>(made.get()), nullptr);
}

TEST_F(ConfigFormTest, LooksRight)
{
    ConfigForm form;
    form.timeBox->setTime(false, 12, 22, 0); // the clock's seconds are the host's
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("config_top"));
    // Focusing the last row makes the page scroll to its end.
    form.focusChild(true, form.childCount() - 1);
    for (int i = 0; i < 30; ++i)
        paintScreen(form); // the scroll moves a step per paint
    EXPECT_TRUE(matchesGoldenScreen("config_bottom"));

    ConfigForm below; // as the running program paints it, under the header bar
    below.focusChild(true, below.childCount() - 1);
    for (int i = 0; i < 30; ++i)
        paintScreen(below, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("config_bottom_below_header"));
}

} // namespace
