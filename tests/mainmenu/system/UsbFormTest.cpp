/*
 * Checks that UsbForm turns the radio off while it is open, and which question or message follows
 * when it closes with an update or a backup file present. Tests script their keys first and then
 * call runUsb, which pushes the form and blocks until the loop has ended, noting a message box on
 * the way if asked to. Config, the shutdown bit and the files in the working folder carry over
 * between runs in one test, so they are reset or removed between table cases.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/system/UsbForm.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <string>

namespace {

class UsbFormTest : public SystemFixture
{
protected:
    void TearDown() override
    {
        appConfig().setRfEnabled(true);
        appConfig().joystickMode = 0;
        SystemFixture::TearDown();
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
    // Opens the form; `whileOpen` runs at 300 ms, a message box on top is
    // recorded at `boxAt`.
    void runUsb(std::function<void(UsbForm&)> whileOpen, int64_t boxAt = 0)
    {
        harness->at(300, [this, whileOpen] {
            // The cast relies on UsbForm being on top at 300 ms, so no scripted key may close or
            // cover it before then.
            whileOpen(*static_cast<UsbForm*>(harness->manager.topForm()));
        });
        if (boxAt > 0) {
            harness->at(boxAt, [this] {
                box = dynamic_cast<MessageBoxForm*>(harness->manager.topForm());
                if (box) {
                    // Copied while the box is open, because the forms are closed by the time
                    // runUsb returns and the pointer is then good only for a null check.
                    boxTimeout = box->timeoutMs();
                    boxOkOnly = box->okOnly();
                }
            });
        }
        // A late backstop. Tests compare the clock with a much smaller time to prove that the keys
        // closed the form.
        harness->closeEverythingAt(20000);
        harness->manager.pushForm(std::make_unique<UsbForm>(), true);
    }

    MessageBoxForm* box = nullptr;
    // Stays at -1 when no box was seen, which differs from 0, a box without a timeout.
    int boxTimeout = -1;
    bool boxOkOnly = false;
};

TEST_F(UsbFormTest, RadioIsOffWhileOpenAndRestoredAfter)
{
    appConfig().setRfEnabled(true);
    bool rfWhileOpen = true;
    press(KEY_1, 500);
    runUsb([&](UsbForm& form) {
        rfWhileOpen = appConfig().isRfEnabled();
        EXPECT_TRUE(popupOpen);
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("usb"));
    });
    EXPECT_FALSE(rfWhileOpen);
    EXPECT_TRUE(appConfig().isRfEnabled());
    EXPECT_FALSE(popupOpen);
    EXPECT_FALSE(appConfig().shutdownRequested());
    EXPECT_LT(harness->clock.now, 2000) << "closed by F1 without questions";
}

TEST_F(UsbFormTest, QuestionsForEachCombinationOfFiles)
{
    // A backup alone brings a message with only Ok and a timeout, then a shutdown. An update
    // brings a question, where KEY_5 means yes and shuts down and KEY_1 means no. With both
    // present the update question is the one shown.
    struct Case
    {
        const char* name;
        bool update;
        bool backup;
        uint32_t answerKey; // on the box
        int timeout;        // of the box shown (counting down), -1 for none
        bool okOnly;
        bool shutdown;
    } cases[] = {
        {"nothing", false, false, 0, -1, false, false},
        {"backup", false, true, KEY_5, UsbForm::ShutdownMessageMs, true, true},
        {"update, no", true, false, KEY_1, 0, false, false},
        {"update, yes", true, false, KEY_5, 0, false, true},
        {"both, no", true, true, KEY_1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHarness();
        // Clears the shutdown bit that an earlier case may have set, which would otherwise count
        // for this one.
        resetSettings();
        box = nullptr;
        boxTimeout = -1;
        if (c.update)
            folder.writeFile("Update/kw24ii.bin", "firmware");
        if (c.backup)
            folder.writeFile("Backup.jsn", "{}");
        press(KEY_1, 500);
        if (c.answerKey)
            press(c.answerKey, 1500);
        // F1 closes the form at 500 ms, the box is looked at at 1200 and answered at 1500, so the
        // look must come before the answer.
        runUsb([](UsbForm&) {}, 1200);
        if (c.timeout > 0) {
            // The box opens after 500 ms and is read at 1200, so at most about 700 ms have run
            // off; the margin of 1000 covers that.
            EXPECT_GT(boxTimeout, c.timeout - 1000);
            EXPECT_LE(boxTimeout, c.timeout);
        } else {
            EXPECT_EQ(boxTimeout, c.timeout);
        }
        EXPECT_EQ(boxOkOnly, c.okOnly);
        EXPECT_EQ(appConfig().shutdownRequested(), c.shutdown);
        // Shutting down for the backup sets it aside; otherwise it stays.
        EXPECT_EQ(folder.exists("Backup.jsn"), c.backup && c.update);
        EXPECT_EQ(folder.exists("Backup.jsn.bak"), c.backup && !c.update);
        EXPECT_EQ(harness->manager.formCount(), 0);
        // Files left here would turn the next case into another combination.
        std::filesystem::remove_all(folder.workDir() + "/Update");
        std::filesystem::remove(folder.workDir() + "/Backup.jsn");
        std::filesystem::remove(folder.workDir() + "/Backup.jsn.bak");
    }
    resetSettings();
}

// The user's backup is kept (an older copy aside is replaced) and the next
// visit does not shut down again.
TEST_F(UsbFormTest, BackupIsSetAsideSoOnlyTheFirstVisitShutsDown)
{
    folder.writeFile("Backup.jsn", "{\"new\":1}");
    folder.writeFile("Backup.jsn.bak", "{\"old\":1}");
    LogCapture log;
    press(KEY_1, 500);
    press(KEY_5, 1500); // the shutdown message
    runUsb([](UsbForm&) {});
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_FALSE(folder.exists("Backup.jsn"));
    EXPECT_EQ(folder.readFile("Backup.jsn.bak"), "{\"new\":1}");
    EXPECT_EQ(log.count("File renamed: ./Backup.jsn -> ./Backup.jsn.bak"), 1);

    freshHarness();
    press(KEY_1, 500);
    // Backup.jsn is gone by now, so F1 closes the form without a message and no second answer is
    // scripted.
    runUsb([](UsbForm&) {});
    EXPECT_FALSE(appConfig().shutdownRequested());
    EXPECT_EQ(harness->manager.formCount(), 0);
    resetSettings();
}

TEST_F(UsbFormTest, PanelHoldsTheJoystickModeAndEscOnlyHidesIt)
{
    bool shownAfterF2 = false;
    bool shownAfterEsc = true;
    harness->at(10, [] {});
    press(KEY_2, 300);
    harness->at(500, [&] {
        auto* form = static_cast<UsbForm*>(harness->manager.topForm());
        shownAfterF2 = form->panelShown();
        EXPECT_EQ(form->softKeys[1].kind, SoftKey::IconOn);
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("usb_panel"));
    });
    press(KEY_ENTER, 600); // edit the joystick mode
    press(KEY_UP, 800);
    press(KEY_ENTER, 1000);
    // The first Esc closes only the panel, so UsbForm is still on top for the check at 1500 ms;
    // the Esc at 1700 closes the form itself.
    press(KEY_ESC, 1300);
    harness->at(1500, [&] {
        shownAfterEsc = static_cast<UsbForm*>(harness->manager.topForm())->panelShown();
    });
    press(KEY_ESC, 1700);
    runUsb([](UsbForm&) {});
    EXPECT_TRUE(shownAfterF2);
    EXPECT_FALSE(shownAfterEsc);
    EXPECT_EQ(appConfig().joystickMode, 1);
    EXPECT_EQ(settingInFile("Joy"), "1");
    EXPECT_LT(harness->clock.now, 3000);
}

TEST_F(UsbFormTest, LockedModelClosesAtOnceAndLeavesTheRadio)
{
    appConfig().modelLockCode = 12;
    appConfig().setRfEnabled(true);
    // Stands in for the lock screen and answers 0 at once, which does not let the user in.
    FormTable::add(form_key::ModelLock, [](ModelLockMode) -> std::unique_ptr<Form> {
        return std::make_unique<AnsweringForm>(0);
    });
    bool opened = false;
    harness->at(1000, [&] { opened = dynamic_cast<UsbForm*>(harness->manager.topForm()); });
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<UsbForm>(), true);
    EXPECT_FALSE(opened);
    // UsbForm did not stay open, so the radio must still be on as it was set above.
    EXPECT_TRUE(appConfig().isRfEnabled());
    EXPECT_FALSE(folder.exists("Config.jsn")) << "nothing saved while locked";
}

} // namespace
