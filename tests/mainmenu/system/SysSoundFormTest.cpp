/*
 * Checks SysSoundForm, where each row ties a system event to a sound file and some rows also hold
 * a warning threshold. Edits go into the shared Config at once and reach Config.jsn when the form
 * closes. Most tests work on the widgets directly; the last one scripts keys through the loop. The
 * fixture clears the sound names and restores the thresholds afterwards.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/system/SysSoundForm.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class SysSoundFormTest : public SystemFixture
{
protected:
    void TearDown() override
    {
        Config& config = appConfig();
        for (int slot = 0; slot < Config::SystemSoundCount; ++slot)
            config.setSystemSoundName("", slot);
        config.setWarnVoltage(330);
        config.setWarnSignal(1);
        config.setInactivityTime(5);
        SystemFixture::TearDown();
    }
    // Lets the box format its own value, so the tests compare the text a user sees, such as 3.30V
    // for 330 or Off for 0.
    static std::string shown(Intbox* box)
    {
        String text;
        int32_t width = 0;
        int32_t reserved = 0;
        box->formatText(text, width, reserved);
        return text.c_str();
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
};

TEST_F(SysSoundFormTest, RowsShowTheEventsAndThresholds)
{
    SysSoundForm form;
    const std::vector<std::string> captions = {
        "Start-Up",        "Receiver Bound",     "Low TX Voltage",  "Low Signal: A1/2",
        "Telemetry Loss",  "Switched to backup", "Receiver reboot", "Range test",
        "Autotrim Active", "Inactivity alarm"};
    // The sound slot in Config behind each row. Row and slot agree only for the first four rows;
    // row 4, for example, uses slot 11.
    const int slots[] = {0, 1, 2, 3, 11, 9, 10, 5, 6, 7};
    for (int row = 0; row < SysSoundForm::RowCount; ++row) {
        auto* line = static_cast<Row*>(form.list()->childAt(row));
        EXPECT_EQ(static_cast<Lbel*>(line->childAt(0))->text.c_str(), captions[row]);
        EXPECT_EQ(SysSoundForm::slotOfRow(row), slots[row]);
        EXPECT_STREQ(form.fileBoxes[row]->shownName.c_str(), "...");
    }
    EXPECT_EQ(shown(form.voltageBox), "3.30V");
    EXPECT_EQ(form.voltageBox->min, 325);
    EXPECT_EQ(form.voltageBox->max, 410);
    EXPECT_EQ(form.signalBox->max, 3);
    EXPECT_EQ(form.inactivityBox->max, 60);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled) << "no file to play";
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("system_sound"));
}

TEST_F(SysSoundFormTest, ThresholdsKeepTheirRangesAndZeroIsOff)
{
    Config& config = appConfig();
    SysSoundForm form;
    form.voltageBox->setValue(300, false);
    // Values outside 325 to 410 end up at the nearer limit, so 300 becomes 325 and 450 becomes
    // 410.
    EXPECT_EQ(config.warnVoltage(), 325);
    form.voltageBox->setValue(450, false);
    EXPECT_EQ(config.warnVoltage(), 410);
    form.inactivityBox->setValue(0, false);
    EXPECT_EQ(config.inactivityTime(), 0);
    EXPECT_EQ(shown(form.inactivityBox), "Off");
    form.signalBox->setValue(3, false);
    EXPECT_EQ(config.warnSignal(), 3);
}

TEST_F(SysSoundFormTest, UnknownFileShowsNoneAndIsClearedByAChangeInItsRow)
{
    Config& config = appConfig();
    // Neither file exists in the working folder. Slots 2 and 0 belong to the rows with the same
    // numbers.
    config.setSystemSoundName("lowbatt.wav", 2);
    config.setSystemSoundName("start.wav", 0);
    SysSoundForm form;
    EXPECT_STREQ(form.fileBoxes[2]->shownName.c_str(), "...");
    // The voltage box sits in row 2, and the focus marks that row as the one being changed. The
    // new threshold then clears the unknown name of this row only.
    form.list()->childAt(2)->focus();
    form.voltageBox->setValue(350, false);
    EXPECT_STREQ(config.systemSoundName(2), "");
    EXPECT_STREQ(config.systemSoundName(0), "start.wav") << "other rows keep theirs";
    EXPECT_FALSE(form.handleEvent(KEY_1, 1)) << "F1 needs a file";
    EXPECT_TRUE(form.handleEvent(KEY_2, 1));
}

TEST_F(SysSoundFormTest, KeysSetTheInactivityTimeAndClosingWritesConfig)
{
    int64_t at = 200;
    // Nine steps lead from row 0 to row 9, the inactivity alarm. They start at 200 ms and are 150
    // ms apart, which leaves the next key at 1550 ms.
    for (int row = 0; row < 9; ++row, at += 150)
        press(KEY_UP, at);
    press(KEY_ENTER, at);       // into the row: the file choice
    press(KEY_UP, at + 200);    // the value
    press(KEY_ENTER, at + 400); // edit
    press(KEY_DOWN, at + 600);
    press(KEY_DOWN, at + 800);
    press(KEY_ENTER, at + 1000);
    press(KEY_ESC, at + 1200);
    press(KEY_ESC, at + 1400);
    harness->closeEverythingAt(at + 3000);
    harness->manager.pushForm(std::make_unique<SysSoundForm>(), true);
    const int minutes = appConfig().inactivityTime();
    // 5 is the resting value the fixture restores, so anything else proves that the keys reached
    // the box.
    EXPECT_NE(minutes, 5);
    EXPECT_EQ(settingInFile("inact"), std::to_string(minutes));
    EXPECT_EQ(settingInFile("warn-Voltage"), "330");
}

} // namespace
