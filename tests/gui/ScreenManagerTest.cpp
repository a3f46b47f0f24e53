/*
 * Runs the screen manager's form loop on a virtual clock and checks its form stack, key delivery,
 * tick times, redraws and shutdown. pushForm() runs a loop of its own and returns when its form
 * ends, so a test first schedules actions, keys and a closing time, then pushes a form and reads
 * the records afterwards. An action that pushes another form starts a nested loop and goes on only
 * when that one has ended. ScriptedForm writes into a FormLog held by the test, because the
 * manager deletes the forms. Time moves in steps of 20 ms.
 */
#include "LoopHarness.h"

#include "gui/Keys.h"
#include "model/system/UiNotifier.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// What a scripted form saw; kept by the test because the loop deletes forms.
struct FormLog
{
    std::vector<std::pair<int, int>> events;
    std::vector<int> updates;
    bool deleted = false;
};

class ScriptedForm : public Form
{
public:
    // Keeps a reference, so the log must outlive the form, including the write made by the
    // destructor.
    explicit ScriptedForm(FormLog& log, int64_t resultValue = 0) : log_(log), result_(resultValue)
    {
    }
    ~ScriptedForm() override { log_.deleted = true; }

    bool handleEvent(int event, int repeat) override
    {
        log_.events.emplace_back(event, repeat);
        return onEvent ? onEvent(event, repeat) : consumeKeys;
    }
    bool update(int elapsedMs) override
    {
        // Notes the time handed over, which is the sum since the last update and not the length of
        // one tick.
        log_.updates.push_back(elapsedMs);
        return updateAsksRedraw;
    }
    int32_t updatePeriod() override { return period; }
    int64_t result() override { return result_; }

    std::function<bool(int, int)> onEvent;
    // A form that consumes keys hides the Menu key from the manager, so tests of help and of
    // returning home set this to false.
    bool consumeKeys = true;
    bool updateAsksRedraw = false;
    int32_t period = 0;

private:
    FormLog& log_;
    int64_t result_;
};

class ScreenManagerTest : public LoopFixture
{
protected:
    ScreenManager& manager() { return harness->manager; }
};

} // namespace

TEST_F(ScreenManagerTest, PushRunsUntilTheFormClosesAndHandsOverItsResult)
{
    FormLog log;
    // The close request takes effect in the same pass: the clock stops at exactly 200 and no
    // further step is run.
    harness->at(200, [this] { manager().closeForm(); });
    EXPECT_EQ(manager().pushForm(std::make_unique<ScriptedForm>(log, 42), false),
              ScreenManager::PushDone);
    EXPECT_EQ(manager().lastResult, 42);
    EXPECT_TRUE(log.deleted);
    EXPECT_EQ(manager().formCount(), 0);
    EXPECT_EQ(harness->clock.now, 200);
    for (const LoopPass& pass : harness->passes)
        EXPECT_EQ(pass.formCount, 1);
}

TEST_F(ScreenManagerTest, NullFormIsRefusedWithoutRunning)
{
    // A value that no form produces here, so that an overwritten result would show.
    manager().lastResult = 9;
    EXPECT_EQ(manager().pushForm(nullptr, true), ScreenManager::PushNullForm);
    EXPECT_EQ(manager().lastResult, 9);
    EXPECT_TRUE(harness->passes.empty());
}

TEST_F(ScreenManagerTest, NestedPushReturnsWithTheInnerResultAndTheOuterGoesOn)
{
    FormLog outer;
    FormLog inner;
    int innerPush = -1;
    int64_t seenResult = -1;
    int countAfterInner = -1;
    // This action runs inside the outer form's loop and waits in pushForm() from 100 to 300 ms.
    // The result and count are read right there, because the outer form later replaces the result
    // with 8.
    harness->at(100, [&] {
        innerPush = manager().pushForm(std::make_unique<ScriptedForm>(inner, 5), true);
        seenResult = manager().lastResult;
        countAfterInner = manager().formCount();
    });
    harness->at(300, [this] { manager().closeForm(); });
    harness->at(500, [this] { manager().closeForm(); });
    EXPECT_EQ(manager().pushForm(std::make_unique<ScriptedForm>(outer, 8), false), 0);
    EXPECT_EQ(innerPush, 0);
    EXPECT_EQ(seenResult, 5);
    EXPECT_EQ(countAfterInner, 1);
    EXPECT_EQ(manager().lastResult, 8);
    EXPECT_TRUE(inner.deleted);
    EXPECT_TRUE(outer.deleted);
}

TEST_F(ScreenManagerTest, CloseAllUnwindsToTheBottomFormWithoutResults)
{
    FormLog bottom;
    FormLog middle;
    FormLog top;
    int64_t resultAfterUnwind = -1;
    int countAfterUnwind = -1;
    harness->at(100, [&] {
        manager().pushForm(std::make_unique<ScriptedForm>(middle, 3), false);
        resultAfterUnwind = manager().lastResult;
        countAfterUnwind = manager().formCount();
    });
    // Runs within the middle form's loop, which makes three loops deep. The closeAll() at 300 has
    // to end the two inner ones.
    harness->at(200, [&] { manager().pushForm(std::make_unique<ScriptedForm>(top, 4), false); });
    harness->at(300, [this] { manager().closeAll(); });
    harness->at(400, [this] { manager().closeForm(); });
    manager().pushForm(std::make_unique<ScriptedForm>(bottom, 1), false);
    EXPECT_TRUE(top.deleted);
    EXPECT_TRUE(middle.deleted);
    // An unwound form hands over 0 instead of its own 3 or 4, so a caller cannot mistake it for a
    // normal close.
    EXPECT_EQ(resultAfterUnwind, 0);
    EXPECT_EQ(countAfterUnwind, 1);
    EXPECT_FALSE(manager().closeAllRequested);
    EXPECT_EQ(manager().lastResult, 1);
}

TEST_F(ScreenManagerTest, CloseAllWithOnlyTheBottomFormIsCleared)
{
    FormLog bottom;
    // The bottom form is never closed by closeAll(), so the loop runs on until 200. The request
    // must be cleared all the same, or it would close the next form pushed.
    harness->at(100, [this] { manager().closeAll(); });
    harness->at(200, [this] { manager().closeForm(); });
    manager().pushForm(std::make_unique<ScriptedForm>(bottom), false);
    EXPECT_EQ(harness->clock.now, 200);
    EXPECT_FALSE(manager().closeAllRequested);
}

TEST(ScreenManagerStackTest, FullStackRefusesThePushAndDeletesTheForm)
{
    initFirmwareHeap();
    // The stack holds two forms here, so the third push is the first that does not fit.
    LoopHarness harness(2);
    FormLog first;
    FormLog second;
    FormLog third;
    int refused = -1;
    bool deletedAtRefusal = false;
    harness.at(100,
               [&] { harness.manager.pushForm(std::make_unique<ScriptedForm>(second), false); });
    harness.at(200, [&] {
        refused = harness.manager.pushForm(std::make_unique<ScriptedForm>(third), false);
        // Read at once, since the flag seen at the end of the test would not tell when the form
        // was deleted.
        deletedAtRefusal = third.deleted;
        // Both requests are needed to finish, as closeAll() alone leaves the bottom form open.
        harness.manager.closeAll();
        harness.manager.closeForm();
    });
    harness.manager.pushForm(std::make_unique<ScriptedForm>(first), false);
    EXPECT_EQ(refused, ScreenManager::PushStackFull);
    EXPECT_TRUE(deletedAtRefusal);
    EXPECT_TRUE(third.updates.empty());
    EXPECT_TRUE(second.deleted);
}

TEST_F(ScreenManagerTest, HeldEnterRepeatsAfter800ThenEvery100MsAndReleasesOnce)
{
    FormLog log;
    // From the press at 100, 41 scans of 20 ms lead to 920, then steps of 120 give 1040, 1160,
    // 1280 and 1400. The next repeat would fall at 1520, after the release at 1500, so there are
    // six events.
    harness->holdKey(KEY_ENTER, 100, 1500);
    harness->closeEverythingAt(1600);
    manager().pushForm(std::make_unique<ScriptedForm>(log), false);

    const std::vector<ScannedKey> enter = harness->keysOf(KEY_ENTER);
    ASSERT_EQ(enter.size(), 6u);
    EXPECT_EQ(enter[0].timeMs, 100);
    EXPECT_EQ(enter[0].repeat, 1);
    // The time is checked before it is added: the first repeat comes 41
    // scans of 20 ms after the press, the next ones every 6 scans.
    for (size_t i = 1; i < enter.size(); ++i) {
        EXPECT_EQ(enter[i].timeMs, 920 + 120 * static_cast<int64_t>(i - 1));
        EXPECT_EQ(enter[i].repeat, static_cast<int>(i + 1));
    }
    const std::vector<ScannedKey> released = harness->keysOf(KEY_RELEASED);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].timeMs, 1500);
    EXPECT_EQ(released[0].repeat, 0);
    EXPECT_EQ(log.events.back(), std::make_pair(KEY_RELEASED, 0));
}

TEST_F(ScreenManagerTest, KnobEventsAreDeliveredRepeatCountTimes)
{
    FormLog log;
    harness->holdKey(KEY_UP, 100, 1100);
    harness->closeEverythingAt(1200);
    manager().pushForm(std::make_unique<ScriptedForm>(log), false);
    // The key is seen at 100, 920 and 1040 ms with repeat counts 1, 2 and 3. Each is delivered
    // that many times, counting up from 1, which makes 1 + 2 + 3 events and then the release. A
    // form can thus treat one event as one step.
    const std::vector<std::pair<int, int>> expected = {{KEY_UP, 1},      {KEY_UP, 1}, {KEY_UP, 2},
                                                       {KEY_UP, 1},      {KEY_UP, 2}, {KEY_UP, 3},
                                                       {KEY_RELEASED, 0}};
    EXPECT_EQ(log.events, expected);
}

TEST_F(ScreenManagerTest, KeyHeldIntoAWaitReleasePushGivesOnlyTheRelease)
{
    FormLog outer;
    FormLog inner;
    // Enter is already down when the inner form opens at 100 ms. As that push waits for the
    // release, the repeats from 880 ms on are swallowed and the inner form sees only the release.
    // The outer form saw the press and gets no release.
    harness->holdKey(KEY_ENTER, 60, 1500);
    harness->at(100, [&] { manager().pushForm(std::make_unique<ScriptedForm>(inner), true); });
    harness->at(1700, [this] { manager().closeForm(); });
    harness->closeEverythingAt(1800);
    manager().pushForm(std::make_unique<ScriptedForm>(outer), false);
    const std::vector<std::pair<int, int>> expected = {{KEY_RELEASED, 0}};
    EXPECT_EQ(inner.events, expected);
    ASSERT_EQ(outer.events.size(), 1u);
    EXPECT_EQ(outer.events[0], std::make_pair(KEY_ENTER, 1));
}

TEST_F(ScreenManagerTest, FormAndHeaderUpdateAtTheirOwnPeriods)
{
    FormLog formLog;
    FormLog headerLog;
    ScriptedForm header(headerLog);
    header.period = 250;
    // The header stays the property of the test, unlike a pushed form. It is taken out again
    // below, before the local object ends.
    manager().setHeaderBar(&header);
    ScriptedForm* form = new ScriptedForm(formLog);
    form->period = 100;
    harness->closeEverythingAt(1000);
    manager().pushForm(std::unique_ptr<Form>(form), false);
    manager().setHeaderBar(nullptr);

    // Ticks at 0 (1 ms), then every 20 ms up to 1000: the accumulated time is
    // handed over.
    std::vector<int> formExpected(10, 100);
    formExpected[0] = 101;
    EXPECT_EQ(formLog.updates, formExpected);
    // The header reaches its 250 at 260 ms with 1 + 13 × 20 = 261. Then 13 ticks give 260, at 520
    // and 780, and the next would fall at 1040, after the end.
    const std::vector<int> headerExpected = {261, 260, 260};
    EXPECT_EQ(headerLog.updates, headerExpected);
}

TEST_F(ScreenManagerTest, RedrawEvery40MsOrWhenAnUpdateAsksForIt)
{
    FormLog log;
    ScriptedForm* quiet = new ScriptedForm(log);
    harness->closeEverythingAt(400);
    manager().pushForm(std::unique_ptr<Form>(quiet), false);
    // One redraw on entry, then one every second 20 ms tick.
    std::vector<int64_t> expected = {0};
    for (int64_t t = 40; t < 400; t += 40)
        expected.push_back(t);
    EXPECT_EQ(harness->redrawTimes, expected);

    FormLog busyLog;
    ScriptedForm* busy = new ScriptedForm(busyLog);
    busy->period = 20;
    busy->updateAsksRedraw = true;
    harness->redrawTimes.clear();
    // The clock keeps running from the first half, so the closing time is relative to it.
    const int64_t start = harness->clock.now;
    harness->closeEverythingAt(start + 200);
    manager().pushForm(std::unique_ptr<Form>(busy), false);
    // Starts at 2 to leave out the gap after the redraw on entry.
    for (size_t i = 2; i < harness->redrawTimes.size(); ++i)
        EXPECT_EQ(harness->redrawTimes[i] - harness->redrawTimes[i - 1], 20);
}

TEST_F(ScreenManagerTest, RedrawClearsInThemeColourZeroAndFlushes)
{
    FormLog log;
    // Fills the display with another colour first, so the expected background can only come from
    // the redraw.
    display->clear(0xFF123456);
    harness->closeEverythingAt(100);
    manager().pushForm(std::make_unique<ScriptedForm>(log), false);
    // The mask removes the top byte, leaving the 24 colour bits for the comparison.
    const uint32_t background = themeColor(ColourBackground) & 0xFFFFFF;
    uint32_t front = 0;
    display->withFrontBuffer(
        [&](const uint32_t* pixels) { front = DisplayDriver::frontColour(pixels, 470, 470); });
    EXPECT_EQ(front, background);
}

TEST_F(ScreenManagerTest, TickAfterAStallCountsAt200Ms)
{
    FormLog log;
    ScriptedForm* form = new ScriptedForm(log);
    // A period of 1 ms makes every tick produce an update, so the log shows the length of single
    // ticks.
    form->period = 1;
    harness->at(100, [this] { harness->clock.now += 5000; });
    harness->closeEverythingAt(5200);
    manager().pushForm(std::unique_ptr<Form>(form), false);
    ASSERT_GE(log.updates.size(), 7u);
    // Entries 0 to 4 belong to the ticks at 0 to 80 ms. At 100 the clock jumps by 5000, and the
    // 5020 ms since the last tick are handed over as 200. The tick after that is normal again.
    EXPECT_EQ(log.updates[4], 20);
    EXPECT_EQ(log.updates[5], 200);
    EXPECT_EQ(log.updates[6], 20);
}

TEST_F(ScreenManagerTest, TickWithoutElapsedTimeCountsOneMs)
{
    FormLog log;
    ScriptedForm* form = new ScriptedForm(log);
    form->period = 1;
    // An extra tick at 100 ms leaves no time for the loop's own tick there.
    harness->at(100, [this] { manager().tick(); });
    harness->closeEverythingAt(200);
    manager().pushForm(std::unique_ptr<Form>(form), false);
    // The first tick at 0 ms and the loop's tick at 100 ms had no time since
    // the previous one.
    ASSERT_GE(log.updates.size(), 8u);
    // Entry 5 is the extra tick, which takes the 20 ms since 80 ms. Entry 6 is the loop's own tick
    // at the same time, which counts as 1 instead of 0.
    EXPECT_EQ(std::vector<int>(log.updates.begin(), log.updates.begin() + 8),
              (std::vector<int>{1, 20, 20, 20, 20, 20, 1, 20}));
}

TEST_F(ScreenManagerTest, ShortMenuPressOpensTheHelpPageOfTheTopForm)
{
    FormLog log;
    ScriptedForm* form = new ScriptedForm(log);
    form->consumeKeys = false;
    form->helpPage = 17;
    // Held for 200 ms, the key is released well before its first repeat, so it counts as a short
    // press.
    harness->holdKey(KEY_MENU, 100, 300);
    harness->closeEverythingAt(400);
    manager().pushForm(std::unique_ptr<Form>(form), false);
    EXPECT_EQ(harness->services.helpPages, std::vector<int>{17});
}

TEST_F(ScreenManagerTest, MenuConsumedByTheFormOpensNoHelp)
{
    FormLog log;
    ScriptedForm* form = new ScriptedForm(log);
    // The page is set, so the only reason for no help is that the form consumed the key.
    form->helpPage = 17;
    harness->holdKey(KEY_MENU, 100, 300);
    harness->closeEverythingAt(400);
    manager().pushForm(std::unique_ptr<Form>(form), false);
    EXPECT_TRUE(harness->services.helpPages.empty());
}

TEST_F(ScreenManagerTest, HeldMenuReturnsHomeOnlyWithMoreThanOneForm)
{
    FormLog home;
    FormLog menu;
    ScriptedForm* homeForm = new ScriptedForm(home);
    homeForm->consumeKeys = false;
    // Held for 1000 ms, long enough for a repeat at 920. With one form on the stack there is
    // nowhere to return to.
    harness->holdKey(KEY_MENU, 100, 1100);
    int countAfterMenu = -1;
    harness->at(1200, [&] {
        ScriptedForm* menuForm = new ScriptedForm(menu);
        menuForm->consumeKeys = false;
        // Scheduled from inside the action, before the push that blocks it. The second long press
        // then meets two forms and closes the upper one.
        harness->holdKey(KEY_MENU, 1300, 2300);
        manager().pushForm(std::unique_ptr<Form>(menuForm), true);
        countAfterMenu = manager().formCount();
    });
    harness->closeEverythingAt(2500);
    manager().pushForm(std::unique_ptr<Form>(homeForm), false);
    EXPECT_TRUE(menu.deleted);
    EXPECT_EQ(countAfterMenu, 1);
    EXPECT_TRUE(harness->services.helpPages.empty());
    // The long press on the home screen alone changed nothing.
    int homeAlonePasses = 0;
    for (const LoopPass& pass : harness->passes) {
        if (pass.timeMs < 1200) {
            EXPECT_EQ(pass.formCount, 1);
            ++homeAlonePasses;
        }
    }
    // The count proves that the loop above really looked at passes and did not succeed on an empty
    // list.
    EXPECT_EQ(homeAlonePasses, 59);
}

TEST_F(ScreenManagerTest, PowerKeyUnwindsAndOpensThePowerOffFormOnTheHomeScreen)
{
    FormLog home;
    FormLog menu;
    FormLog powerOff;
    int countWhenPowerOffOpened = -1;
    harness->services.powerOffForm = [&]() -> std::unique_ptr<Form> {
        countWhenPowerOffOpened = manager().formCount();
        // The form is created in the middle of the run, so its closing is scheduled from there.
        // Otherwise it would stay open until the general end at 1000 ms.
        harness->at(harness->clock.now + 100, [this] { manager().closeForm(); });
        return std::make_unique<ScriptedForm>(powerOff);
    };
    harness->at(100, [&] { manager().pushForm(std::make_unique<ScriptedForm>(menu), false); });
    harness->holdKey(KEY_POWER, 200, 260);
    harness->closeEverythingAt(1000);
    manager().pushForm(std::make_unique<ScriptedForm>(home), false);
    EXPECT_TRUE(menu.deleted);
    EXPECT_EQ(harness->services.powerOffDelays, std::vector<int32_t>{0});
    // The menu form is closed first, so the power-off form is requested when only the home form is
    // left.
    EXPECT_EQ(countWhenPowerOffOpened, 1);
    EXPECT_TRUE(powerOff.deleted);
    EXPECT_FALSE(manager().powerOffRequested());
}

TEST_F(ScreenManagerTest, OpenPopupHoldsBackThePowerKey)
{
    FormLog home;
    FormLog menu;
    // The flag is global, so the action at 300 must clear it again for the tests that follow.
    harness->at(50, [] { popupOpen = true; });
    harness->at(100, [&] { manager().pushForm(std::make_unique<ScriptedForm>(menu), false); });
    harness->holdKey(KEY_POWER, 200, 260);
    harness->at(300, [this] {
        popupOpen = false;
        manager().closeForm();
    });
    harness->closeEverythingAt(600);
    manager().pushForm(std::make_unique<ScriptedForm>(home), false);
    // After the popup flag is cleared the loop runs on until 600, so the ignored key press is not
    // made up for later. It went to the menu form like an ordinary key.
    EXPECT_TRUE(harness->services.powerOffDelays.empty());
    EXPECT_FALSE(manager().powerOffRequested());
    ASSERT_FALSE(menu.events.empty());
    EXPECT_EQ(menu.events[0], std::make_pair(KEY_POWER, 1));
}

TEST_F(ScreenManagerTest, ShutdownEndsEveryLoop)
{
    FormLog home;
    FormLog menu;
    int innerPush = -1;
    harness->at(
        100, [&] { innerPush = manager().pushForm(std::make_unique<ScriptedForm>(menu), false); });
    harness->at(200, [] { appConfig().requestShutdown(); });
    EXPECT_EQ(manager().pushForm(std::make_unique<ScriptedForm>(home), false), 0);
    EXPECT_EQ(innerPush, 0);
    EXPECT_EQ(harness->clock.now, 200);
    // Shutdown ends the loops but leaves the forms on the stack. They are deleted with the
    // manager.
    EXPECT_EQ(manager().formCount(), 2);
    // The shutdown bit is global and would end the loops of later tests as well.
    setStatusWordBits(StatusShutdown, false);
    // Must happen inside the test: the destructors of both forms write to the logs, which are
    // local variables and gone by the time the fixture cleans up.
    harness.reset();
    EXPECT_TRUE(menu.deleted);
    EXPECT_TRUE(home.deleted);
}

TEST_F(ScreenManagerTest, DeferredWarningsCountDownBeforeTheCheckRuns)
{
    deferWarnings(1000);
    EXPECT_EQ(manager().warningsCountdown(), 1000);
    // A shorter delay does not replace a longer one that is still running.
    deferWarnings(300);
    EXPECT_EQ(manager().warningsCountdown(), 1000);
    FormLog log;
    harness->closeEverythingAt(400);
    manager().pushForm(std::make_unique<ScriptedForm>(log), false);
    // The first tick counts 1 ms and the 20 ticks up to 400 ms count 20 each, which leaves 599.
    EXPECT_EQ(manager().warningsCountdown(), 1000 - 1 - 20 * 20);
}

TEST(ScreenManagerLifetime, OlderManagerEndingFirstLeavesTheNewerInstalled)
{
    VirtualClock clock;
    auto older = std::make_unique<ScreenManager>(clock);
    auto newer = std::make_unique<ScreenManager>(clock);
    // The newest manager is the installed one. Ending an older manager must not remove it, and
    // only the end of the installed one clears the host.
    older.reset();
    EXPECT_EQ(&screenManager(), newer.get());
    EXPECT_EQ(formHost(), newer.get());
    newer.reset();
    EXPECT_EQ(formHost(), nullptr);
}
