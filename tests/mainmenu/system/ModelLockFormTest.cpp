/*
 * Tests the two-digit passphrase pad, first through direct key events and then inside a running
 * screen loop. Three keys each step through a group of three digits; a digit stays pending until
 * 800 ms pass or another group's key takes it. Ok then sets a new lock code, or compares the entry
 * with the existing one and asks what to do with the model changes. The pad's mode decides whether
 * the answer is carried out at once or left to the opener.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/ModelLockForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class ModelLockFormTest : public SystemFixture
{
protected:
    // Presses each key of the list on the pad, directly.
    static void press(ModelLockForm& pad, const std::vector<int>& keys)
    {
        for (int key : keys)
            pad.handleEvent(key, 1);
    }
    // Makes a std::string of the two characters, so that they compare by content; a blank stands
    // for an empty place.
    static std::string entryOf(const ModelLockForm& pad) { return pad.entry(); }

    // Opens the pad modally at 10 ms; the key script must be set first. A
    // message box answers `answer` when one is asked for.
    void runPad(uint8_t mode, int64_t answer)
    {
        harness->services.messageBox = [answer] { return std::make_unique<AnsweringForm>(answer); };
        harness->at(10, [this, mode] {
            harness->manager.pushForm(std::make_unique<ModelLockForm>(mode), true);
            closeForm(); // the form below
        });
        // An upper limit that ends the run if a form stays open. The last push blocks until the
        // home form closes, so scripted keys and checks have to be scheduled before runPad is
        // called.
        harness->closeEverythingAt(20000);
        harness->manager.pushForm(std::make_unique<Form>(), true);
    }
    // Holding the key for 60 ms and spacing the taps by 200 ms keeps them separate presses, yet
    // well within the 800 ms of a pending digit.
    void tap(int64_t atMs, uint32_t key) { harness->holdKey(key, atMs, atMs + 60); }
};

struct EntryCase
{
    const char* name;
    std::vector<int> keys;
    const char* entry;
    // Number of digits already taken, from 0 to 2.
    int position;
    // The digit still being chosen, or 0 when there is none.
    int pending;
};

// KEY_1 steps through 1, 2, 3 and back to 1, KEY_2 starts at 4 and KEY_3 at 7. The entry shows the
// pending digit at once, but the position moves on only when it is taken. With KEY_1, KEY_2, KEY_3
// the third key takes the 4; its own 7 is pending but finds no place in the entry.
TEST_F(ModelLockFormTest, KeypadStepsThroughGroupsAndMovesOnWithAnotherGroup)
{
    const EntryCase cases[] = {
        {"one press", {KEY_1}, "1 ", 0, 1},
        {"three presses", {KEY_1, KEY_1, KEY_1}, "3 ", 0, 3},
        {"fourth press wraps", {KEY_1, KEY_1, KEY_1, KEY_1}, "1 ", 0, 1},
        {"other group", {KEY_1, KEY_2}, "14", 1, 4},
        {"third group twice", {KEY_3, KEY_3, KEY_2}, "84", 1, 4},
        {"both entered", {KEY_1, KEY_2, KEY_3}, "14", 2, 7},
        {"clear", {KEY_1, KEY_2, KEY_4}, "  ", 0, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelLockForm pad(ModelLockForm::ModeOther);
        press(pad, c.keys);
        EXPECT_EQ(entryOf(pad), c.entry);
        EXPECT_EQ(pad.position(), c.position);
        EXPECT_EQ(pad.pendingDigit(), c.pending);
    }
}

TEST_F(ModelLockFormTest, DigitIsTakenAfter800MsAndThenShownAsStar)
{
    ModelLockForm pad(ModelLockForm::ModeOther);
    press(pad, {KEY_1});
    // Two characters and the terminating zero.
    char shown[3];
    pad.shownEntry(shown);
    EXPECT_STREQ(shown, "1 ");
    // Seven updates make 700 ms, so the digit is still pending; the eighth reaches 800 ms and
    // takes it.
    for (int i = 0; i < 7; ++i)
        pad.update(100);
    EXPECT_EQ(pad.position(), 0);
    EXPECT_EQ(pad.softKeys[4].kind, SoftKey::TextDisabled);
    pad.update(100);
    EXPECT_EQ(pad.position(), 1);
    EXPECT_EQ(pad.pendingDigit(), 0);
    pad.shownEntry(shown);
    EXPECT_STREQ(shown, "* ");
    press(pad, {KEY_2});
    pad.shownEntry(shown);
    EXPECT_STREQ(shown, "*4");
    EXPECT_EQ(pad.softKeys[4].kind, SoftKey::TextKey); // Ok allowed with a pending second digit
    // A key of another group takes the pending 4. Both places are now filled and masked, and the
    // digit key is disabled.
    press(pad, {KEY_1});
    pad.shownEntry(shown);
    EXPECT_STREQ(shown, "**");
    EXPECT_EQ(pad.softKeys[0].kind, SoftKey::TextDisabled);
}

// KEY_2 takes the 1, and Ok at 500 ms takes the 4 that is still pending, which gives 14. The code
// goes into the configuration in memory and no file is written.
TEST_F(ModelLockFormTest, OkAfterYesSetsThePassphraseWithoutWritingAFile)
{
    tap(100, KEY_1);
    tap(300, KEY_2); // 1, then 4 pending
    tap(500, KEY_5);
    runPad(ModelLockForm::ModeMainMenu, 1);
    EXPECT_EQ(appConfig().modelLockCode, 14);
    ASSERT_EQ(harness->services.messageTitles.size(), 1u);
    EXPECT_EQ(harness->services.messageTitles[0], "Apply changes?");
    EXPECT_EQ(harness->services.messageTexts[0], "Model Lock");
    EXPECT_TRUE(filesInFolder().empty());
}

// The entry reads 41 against the code 14. The toast and the emptied pad are checked at 700 ms,
// before Esc closes it, and no question about changes is asked.
TEST_F(ModelLockFormTest, WrongOrderIsRefusedAndTheLockStays)
{
    appConfig().modelLockCode = 14;
    tap(100, KEY_2);
    tap(300, KEY_1); // 4, 1 pending
    tap(500, KEY_5);
    harness->at(700, [this] {
        EXPECT_EQ(shownToast(), "Please set the correct passphrase");
        auto* pad = dynamic_cast<ModelLockForm*>(harness->manager.topForm());
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->position(), 0); // entry cleared
    });
    tap(900, KEY_ESC);
    runPad(ModelLockForm::ModeOther, 1);
    EXPECT_EQ(appConfig().modelLockCode, 14);
    EXPECT_TRUE(harness->services.messageTitles.empty());
}

TEST_F(ModelLockFormTest, RightPassphraseUnlocksAndKeepingChangesClosesTheOpenerMode)
{
    appConfig().modelLockCode = 14;
    tap(100, KEY_1);
    tap(300, KEY_2);
    tap(500, KEY_ENTER);
    runPad(ModelLockForm::ModeOther, 1);
    EXPECT_FALSE(appConfig().modelLocked());
    ASSERT_EQ(harness->services.messageTitles.size(), 1u);
    EXPECT_EQ(harness->services.messageTitles[0], "Save all model changes?");
    EXPECT_TRUE(filesInFolder().empty()); // another screen carries on
}

// In main menu mode a Yes carries out the save itself, unlike ModeOther above, which writes
// nothing.
TEST_F(ModelLockFormTest, KeepingChangesFromTheMainMenuSavesEverything)
{
    // Writing this file creates the Model folder, so the model has a place to be saved to.
    folder.writeFile("Model/.keep", "");
    appConfig().model.name = "Glider";
    appConfig().model.runtime.runState = Model::RunLoaded;
    appConfig().modelLockCode = 14;
    tap(100, KEY_1);
    tap(300, KEY_2);
    tap(500, KEY_5);
    runPad(ModelLockForm::ModeMainMenu, 1);
    EXPECT_FALSE(appConfig().modelLocked());
    EXPECT_TRUE(folder.exists("Config.jsn"));
    EXPECT_TRUE(folder.exists(".MCU_ID"));
}

// The name is edited in memory only, while the settings file still points at the stored model.
// Answer 0 drops the edit: settings and model are read back, and the name is Stored again.
TEST_F(ModelLockFormTest, DroppingChangesReadsSettingsAndModelAgainAndGoesHome)
{
    const std::string file = folder.saveModel("Stored", Model::TypeHelicopter);
    writeSettings(false, file);
    appConfig().model.name = "Edited";
    appConfig().modelLockCode = 14;
    tap(100, KEY_1);
    tap(300, KEY_2);
    tap(500, KEY_5);
    runPad(ModelLockForm::ModeMainMenu, 0);
    EXPECT_LT(harness->clock.now, 2000); // closed back to the home form at once
    EXPECT_FALSE(appConfig().modelLocked());
    EXPECT_STREQ(appConfig().model.name.c_str(), "Stored");
    EXPECT_EQ(appConfig().model.modelType, Model::TypeHelicopter);
}

TEST_F(ModelLockFormTest, IsRegisteredWithItsMode)
{
    registerSystemMenuForms();
    std::unique_ptr<Form> pad(FormTable::create(form_key::ModelLock, ModelLockMode::MainMenu));
    EXPECT_NE(dynamic_cast<ModelLockForm*>(pad.get()), nullptr);
}

TEST_F(ModelLockFormTest, LooksRight)
{
    ModelLockForm pad(ModelLockForm::ModeOther);
    // The 1 is taken and the 4 still pending, so the picture shows a star followed by a readable
    // digit.
    press(pad, {KEY_1, KEY_2});
    paintScreen(pad);
    EXPECT_TRUE(matchesGoldenScreen("model_lock"));
}

} // namespace
