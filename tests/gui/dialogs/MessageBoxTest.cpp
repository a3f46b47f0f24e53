/*
 * Checks the yes/no and OK message boxes and the RC switch question, first as single forms and
 * then inside the running screen manager loop. In the direct tests key events and 100 ms updates
 * are fed by hand, and the host counts the close requests and key holds, because a form asks its
 * host to close it. The answer is read from result(): 1 for yes or OK, 0 for no, Esc or a timeout.
 * The loop tests script keys on a simulated clock and read the answer from the manager after
 * pushForm returns. The popup flag, configuration, RF request and logger state are global, so the
 * fixtures reset those they rely on.
 */
#include "../FormTestSupport.h"
#include "../LoopHarness.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Locale.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <vector>

namespace {

// Null stands for a key without text; EXPECT_STREQ takes a null operand and reports a mismatch, so
// a missing label fails the test without crashing it.
const char* keyText(const SoftKey& key)
{
    return key.text() ? key.text()->c_str() : nullptr;
}

class MessageBoxTest : public FormScreenFixture
{
protected:
    void SetUp() override
    {
        FormScreenFixture::SetUp();
        // Boxes save and restore this global flag, so a value left by another test would carry
        // through.
        popupOpen = false;
    }
    void TearDown() override
    {
        popupOpen = false;
        FormScreenFixture::TearDown();
    }

    // Runs `count` updates of the box, as the screen manager does every 100 ms.
    static void runUpdates(MessageBoxForm& box, int count)
    {
        // update returns false even on the call that times the box out; the close shows only in
        // host.closeRequests.
        for (int i = 0; i < count; ++i)
            EXPECT_FALSE(box.update(100));
    }

    // Boxes receive the addresses of these strings, so they are members and outlive the boxes
    // built in a test.
    String question{"Apply changes?"};
    String detail{"Low Signal"};
    String extra{"Antenna 2"};
};

TEST_F(MessageBoxTest, QuestionOffersNoAndYes)
{
    // After the three text lines come the timeout in ms (0 for none), the OK-only switch and the
    // key delay in ms.
    MessageBoxForm box(&question, nullptr, nullptr, 0, false, 0);
    // Soft key 0 belongs to KEY_1 and soft key 4 to KEY_5, so No is on the left and Yes on the
    // right.
    EXPECT_STREQ(keyText(box.softKeys[0]), "No");
    EXPECT_STREQ(keyText(box.softKeys[4]), "Yes");
    EXPECT_EQ(box.softKeys[0].kind, SoftKey::TextKey);
    for (int key = 1; key < 4; ++key)
        EXPECT_TRUE(box.softKeys[key].isEmpty());
    EXPECT_EQ(box.updatePeriod(), 100);
    // Before any answer the result already reads as no.
    EXPECT_EQ(box.result(), 0);
    EXPECT_EQ(box.boxStyle, Frame::BoxRoundRect);
    EXPECT_EQ(box.backgroundColor, themeColor(ColourBox));
    EXPECT_EQ(box.borderColor, 0u);
}

// A key the box does not handle must neither close it nor change the result. KEY_1 is such a key
// in an OK box, which has no soft key there, while Esc still closes it with 0.
TEST_F(MessageBoxTest, KeysGiveTheAnswer)
{
    struct Case
    {
        bool okOnly;
        int event;
        bool handled;
        int64_t result;
    };
    const Case cases[] = {
        {false, KEY_5, true, 1},     {false, KEY_ENTER, true, 1}, {false, KEY_1, true, 0},
        {false, KEY_ESC, true, 0},   {false, KEY_2, false, 0},    {false, KEY_RELEASED, false, 0},
        {false, KEY_MENU, false, 0}, {true, KEY_5, true, 1},      {true, KEY_ENTER, true, 1},
        {true, KEY_ESC, true, 0},    {true, KEY_1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "okOnly " << c.okOnly << " event " << c.event);
        MessageBoxForm box(&question, nullptr, nullptr, 0, c.okOnly, 0);
        // The host lives through the whole table, so each case looks at the difference.
        const int closesBefore = host.closeRequests;
        EXPECT_EQ(box.handleEvent(c.event, 1), c.handled);
        EXPECT_EQ(host.closeRequests - closesBefore, c.handled ? 1 : 0);
        EXPECT_EQ(box.result(), c.result);
    }
    EXPECT_EQ(host.keyHolds, 0) << "an answer holds no keys back";
}

TEST_F(MessageBoxTest, OkBoxShowsOkAlone)
{
    // The extra lines and the timeout do not affect which soft keys are offered.
    MessageBoxForm box(&question, &detail, &extra, 10000, true, 0);
    EXPECT_TRUE(box.softKeys[0].isEmpty());
    EXPECT_STREQ(keyText(box.softKeys[4]), "Ok");
}

TEST_F(MessageBoxTest, TimeoutClosesWithNoAtTheFiftiethUpdate)
{
    MessageBoxForm box(&question, nullptr, nullptr, 5000, false, 0);
    // 49 updates take 4900 of the 5000 ms and leave 100; the 50th uses up the rest and closes the
    // box.
    runUpdates(box, 49);
    EXPECT_EQ(host.closeRequests, 0);
    EXPECT_EQ(box.timeoutMs(), 100);
    runUpdates(box, 1);
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_EQ(host.keyHolds, 1) << "the keys just after it were meant for the box";
    EXPECT_EQ(box.result(), 0);
}

TEST_F(MessageBoxTest, ShortTimeoutClosesAtTheFirstUpdate)
{
    // A timeout shorter than one update period must count as expired when the first 100 ms are
    // taken off, although it never lands exactly on 0.
    MessageBoxForm box(&question, nullptr, nullptr, 1, true, 0);
    runUpdates(box, 1);
    EXPECT_EQ(host.closeRequests, 1);
}

TEST_F(MessageBoxTest, WithoutTimeoutTheBoxWaitsForAKey)
{
    MessageBoxForm box(&question, nullptr, nullptr, 0, false, 0);
    // 1000 updates stand for 100 seconds; a timeout of 0 must not be taken for one that has run
    // out.
    runUpdates(box, 1000);
    EXPECT_EQ(host.closeRequests, 0);
}

// A delay of 2000 ms lasts 2000 / 100 = 20 updates. Until then the answer keys are refused and the
// soft keys stay empty, so a key pressed by habit as the box pops up cannot answer it.
TEST_F(MessageBoxTest, KeyDelayHoldsKeysSoftKeysAndTimeoutBack)
{
    MessageBoxForm box(&question, nullptr, nullptr, 5000, false, 2000);
    EXPECT_TRUE(box.softKeys[0].isEmpty());
    EXPECT_TRUE(box.softKeys[4].isEmpty());
    for (int update = 1; update <= 20; ++update) {
        for (int key : {KEY_5, KEY_ENTER, KEY_ESC, KEY_1})
            EXPECT_FALSE(box.handleEvent(key, 1));
        // Checked before this round's update, so round 20 still sees the state after 19 updates.
        EXPECT_TRUE(box.softKeys[4].isEmpty()) << "update " << update;
        runUpdates(box, 1);
    }
    // The soft keys appear at the 20th update; only then does the timeout run.
    EXPECT_STREQ(keyText(box.softKeys[4]), "Yes");
    // The update that ends the delay takes nothing off the timeout; the next one brings it to
    // 4900.
    EXPECT_EQ(box.timeoutMs(), 5000);
    runUpdates(box, 1);
    EXPECT_EQ(box.timeoutMs(), 4900);
    EXPECT_EQ(host.closeRequests, 0);
    EXPECT_TRUE(box.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(box.result(), 1);
}

// The inner box must put back the true it found. Clearing the flag on destruction would report no
// popup while the outer box is still open.
TEST_F(MessageBoxTest, PopupFlagIsRestoredAsFound)
{
    {
        MessageBoxForm outer(&question, nullptr, nullptr, 0, false, 0);
        EXPECT_TRUE(popupOpen);
        {
            MessageBoxForm inner(&question, nullptr, nullptr, 0, true, 0);
            EXPECT_TRUE(popupOpen);
        }
        EXPECT_TRUE(popupOpen);
    }
    EXPECT_FALSE(popupOpen);
}

// The box painted as the screen manager paints it, below no header bar.
class MessageBoxPaintTest : public MessageBoxTest
{
protected:
    void paint(MessageBoxForm& box)
    {
        // Clearing first keeps ink of an earlier paint out of the pixel counts, which matters when
        // one box is painted repeatedly.
        lcdClear(themeColor(ColourBackground));
        root.setRect(0, 0, 480, 480);
        Canvas area(&root);
        box.paintScreen(area);
        lcdFlush();
    }
    // Pixels of the foreground colour in the given rows of the content.
    int foregroundPixels(int y, int h) { return countColour(themeColor(1), 10, y, 460, h); }
};

TEST_F(MessageBoxPaintTest, CountdownShowsThreeTwoOne)
{
    MessageBoxForm box(&question, nullptr, nullptr, 5000, false, 0);
    const int countdownRows = 10 + 150; // margin + countdown top
    std::vector<int> inked;
    for (int update = 0; update < 50; ++update) {
        // Painted before the update, so entry n shows the box with 5000 - 100 * n ms left: entry
        // 20 has 3000, entry 21 has 2900.
        paint(box);
        inked.push_back(countColour(themeColor(1), 10 + 280, countdownRows, 60, 35));
        box.update(100);
    }
    // Nothing while 3000 ms or more remain (updates 0..20), then digits.
    for (int update = 0; update <= 20; ++update)
        EXPECT_EQ(inked[update], 0) << "update " << update;
    for (int update = 21; update < 50; ++update)
        EXPECT_GT(inked[update], 0) << "update " << update;
    // 3 for 2900..2000 ms, 2 for 1900..1000, 1 for 900..100.
    EXPECT_EQ(inked[21], inked[30]);
    EXPECT_NE(inked[30], inked[31]);
    EXPECT_EQ(inked[31], inked[40]);
    EXPECT_NE(inked[40], inked[41]);
    EXPECT_EQ(inked[41], inked[49]);
}

// A headline wider than the content is cut at both ends. Wrapping would put ink into the rows
// below, and missing clipping would put it into the margin.
TEST_F(MessageBoxPaintTest, WideHeadlineIsClippedNotWrapped)
{
    String wide("A headline that is far too wide for the box, so it runs off both of its edges");
    MessageBoxForm box(&wide, nullptr, nullptr, 0, false, 0);
    paint(box);
    // One line only: ink in the headline rows, none in the rows below them.
    const int headlineTop = 10 + 110;
    const int line = fontHeight(fontForRole(2));
    EXPECT_GT(foregroundPixels(headlineTop, line), 0);
    EXPECT_EQ(foregroundPixels(headlineTop + line, 60), 0);
    // Both ends reach the content's edges, and nothing is drawn in the margin.
    EXPECT_GT(countColour(themeColor(1), 10, headlineTop, 20, line), 0);
    EXPECT_GT(countColour(themeColor(1), 450, headlineTop, 20, line), 0);
    EXPECT_EQ(countColour(themeColor(1), 0, headlineTop, 10, line), 0);
}

TEST_F(MessageBoxPaintTest, NoticeMatchesGoldenImage)
{
    // 2500 ms is below the 3000 ms mark, so the first paint already falls in the countdown's
    // range.
    MessageBoxForm box(&question, &detail, &extra, 2500, true, 0);
    paint(box);
    EXPECT_TRUE(matchesGoldenScreen("message_box_notice"));
}

TEST_F(MessageBoxPaintTest, QuestionMatchesGoldenImage)
{
    String reallyDelete("Really delete?");
    String name("Model 1");
    MessageBoxForm box(&reallyDelete, &name, nullptr, 0, false, 0);
    paint(box);
    EXPECT_TRUE(matchesGoldenScreen("message_box_yes_no"));
}

// --- In the firmware loop ---

class MessageBoxLoopTest : public LoopFixture
{
protected:
    ScreenManager& manager() { return harness->manager; }

    String question{"Apply changes?"};
};

// pushForm runs the loop until the box has closed, so keys must be scheduled before the call. Its
// return value of 0 only tells that the push worked; the answer is in lastResult.
TEST_F(MessageBoxLoopTest, PushReturnsTheAnswerAsLastResult)
{
    struct Case
    {
        uint32_t key;
        int64_t result;
    };
    for (const Case& c : {Case{KEY_5, 1}, Case{KEY_ENTER, 1}, Case{KEY_1, 0}, Case{KEY_ESC, 0}}) {
        SCOPED_TRACE(c.key);
        // Assigning alone would build the new harness before destroying the old one, leaving two
        // managers alive for a moment.
        harness.reset(); // one screen manager at a time
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(c.key, 100, 200);
        EXPECT_EQ(
            manager().pushForm(
                std::make_unique<MessageBoxForm>(&question, nullptr, nullptr, 0, false, 0), true),
            0);
        EXPECT_EQ(manager().lastResult, c.result);
        EXPECT_EQ(manager().formCount(), 0);
        // The key goes down at 100 ms and up at 200, so ending before 300 shows that the key
        // closed the box.
        EXPECT_LT(harness->clock.now, 300);
        EXPECT_FALSE(popupOpen);
    }
}

TEST_F(MessageBoxLoopTest, TimedNoticeClosesAfterItsTimeout)
{
    EXPECT_EQ(
        manager().pushForm(
            std::make_unique<MessageBoxForm>(&question, nullptr, nullptr, 5000, true, 0), true),
        0);
    EXPECT_EQ(manager().lastResult, 0);
    // The close may come up to one update period after the 5000 ms.
    EXPECT_GE(harness->clock.now, 5000);
    EXPECT_LE(harness->clock.now, 5100);
}

// Had the held Enter or its release at 500 ms counted, the result would be 1 or the clock would
// stop before 700. Only the Esc pressed at 700 may close the box.
TEST_F(MessageBoxLoopTest, KeyHeldWhenTheBoxOpensIsIgnoredUntilReleased)
{
    // Enter is already held when the box is pushed with wait-for-release.
    buttonMask = KEY_ENTER;
    harness->maskAt(500, 0);
    harness->holdKey(KEY_ESC, 700, 800);
    manager().pushForm(std::make_unique<MessageBoxForm>(&question, nullptr, nullptr, 0, false, 0),
                       true);
    EXPECT_EQ(manager().lastResult, 0);
    EXPECT_GE(harness->clock.now, 700);
}

// The box is pushed at 100 ms from within the loop of the bottom form, so two pushForm calls are
// nested. Power and a Menu key held for a second follow while it is open, the forms are counted at
// 1500, and KEY_5 answers at 1600. Closing everything at 2000 is needed for the outer pushForm to
// return.
TEST_F(MessageBoxLoopTest, PowerKeyAndHeldMenuWaitWhileTheBoxIsOpen)
{
    Form* bottom = new Form;
    // Starts at -1 so that the 0 expected below proves the scheduled push ran and returned.
    int boxPush = -1;
    harness->at(100, [&] {
        boxPush = manager().pushForm(
            std::make_unique<MessageBoxForm>(&question, nullptr, nullptr, 0, false, 0), true);
    });
    harness->holdKey(KEY_POWER, 200, 300);
    harness->holdKey(KEY_MENU, 400, 1400);
    int formsAfterMenu = 0;
    harness->at(1500, [&] { formsAfterMenu = manager().formCount(); });
    harness->holdKey(KEY_5, 1600, 1700);
    harness->closeEverythingAt(2000);
    manager().pushForm(std::unique_ptr<Form>(bottom), true);

    EXPECT_EQ(boxPush, 0);
    // The keys must have arrived, Menu more than once through repeats; otherwise the missing
    // power-off and the count of two forms, bottom and box, would prove nothing.
    EXPECT_FALSE(harness->keysOf(KEY_POWER).empty());
    EXPECT_FALSE(manager().powerOffRequested());
    EXPECT_GE(harness->keysOf(KEY_MENU).size(), 2u);
    EXPECT_EQ(formsAfterMenu, 2);
    EXPECT_TRUE(harness->services.powerOffDelays.empty());
}

// The running model's RC switch control set to on or off, its option flags
// and name as given; no RF request pending.
class RcSwitchQuestionTest : public FormScreenFixture
{
protected:
    void SetUp() override
    {
        FormScreenFixture::SetUp();
        systemState().rfRequest = RfRequest{};
        appConfig().model.name.assign("Glider");
        setSwitch(true);
    }
    void TearDown() override
    {
        // These settings are global and would otherwise reach later tests.
        appConfig().model.rcSwitchControl = SwitchItem();
        appConfig().model.rcSwitchOption = 0;
        systemState().rfRequest = RfRequest{};
        FormScreenFixture::TearDown();
    }
    static void setSwitch(bool on)
    {
        SwitchItem& control = appConfig().model.rcSwitchControl;
        // Off is made from the same always-on source with its direction reversed, so no real
        // control has to be simulated.
        control.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
        if (!on)
            control.flags |= SwitchItem::FlagReverse;
    }
    // -1 means nothing is pending. 0 cannot serve for that, since it is the request to turn off
    // without the flag.
    static int32_t pendingRequest()
    {
        int32_t code = -1;
        return rfRequestPending(&code, false) ? code : -1;
    }
};

// The request is 1 for on and 0 for off, with RfRequestFlag added for options 1 and 0x11. Turning
// off with 0x11 therefore gives the bare flag.
TEST_F(RcSwitchQuestionTest, YesSendsTheRequestOfTheQuestion)
{
    struct Case
    {
        bool turnOn;
        uint8_t option;
        int event;
        int32_t request;
    };
    const Case cases[] = {
        {true, 0, KEY_5, 1},
        {true, 1, KEY_ENTER, 1 + RfRequestFlag},
        {false, 0, KEY_ENTER, 0},
        {false, 0x11, KEY_5, RfRequestFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turnOn " << c.turnOn << " option " << int(c.option));
        // Drops the request of the previous case, which would otherwise hide a question that sends
        // nothing.
        systemState().rfRequest = RfRequest{};
        appConfig().model.rcSwitchOption = c.option;
        RcSwitchQuestionForm question(c.turnOn, true);
        const int closesBefore = host.closeRequests;
        EXPECT_TRUE(question.handleEvent(c.event, 1));
        EXPECT_EQ(question.result(), 1);
        EXPECT_EQ(host.closeRequests, closesBefore + 1);
        EXPECT_EQ(pendingRequest(), c.request);
        EXPECT_FALSE(Model::isLocked());
    }
}

TEST_F(RcSwitchQuestionTest, NoAndEscSendNothing)
{
    for (int event : {KEY_1, KEY_ESC}) {
        RcSwitchQuestionForm question(true, false);
        EXPECT_TRUE(question.handleEvent(event, 1));
        EXPECT_EQ(question.result(), 0);
        EXPECT_EQ(pendingRequest(), -1);
    }
    RcSwitchQuestionForm question(true, false);
    EXPECT_FALSE(question.handleEvent(KEY_2, 1));
    EXPECT_FALSE(question.handleEvent(KEY_RELEASED, 0));
    // The two closes come from the loop above; the unhandled keys add none.
    EXPECT_EQ(host.closeRequests, 2);
}

// Building the shutdown question is enough to stop the log, before any answer. The question for
// turning on must leave it running.
TEST_F(RcSwitchQuestionTest, ShutdownQuestionStopsTheTelemetryLogAtOnce)
{
    setLoggerState(LoggerStarted);
    RcSwitchQuestionForm turnOn(true, false);
    EXPECT_EQ(loggerState(), LoggerStarted);
    RcSwitchQuestionForm shutdown(false, false);
    EXPECT_EQ(loggerState(), LoggerStopped);
}

TEST_F(RcSwitchQuestionTest, CountsAsNoAfterFiftyOneUpdates)
{
    RcSwitchQuestionForm question(true, false);
    EXPECT_STREQ(question.softKeys[0].text()->c_str(), "No");
    EXPECT_STREQ(question.softKeys[4].text()->c_str(), "Yes");
    // This form closes one update later than a message box of 5000 ms: 50 updates pass and the
    // 51st closes it with no. As with the box's timeout, the host is asked to hold keys back.
    for (int update = 1; update <= 50; ++update)
        EXPECT_FALSE(question.update(100));
    EXPECT_EQ(host.closeRequests, 0);
    EXPECT_STREQ(question.modelName().c_str(), "Glider");
    question.update(100);
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_EQ(host.keyHolds, 1);
    EXPECT_EQ(question.result(), 0);
    EXPECT_FALSE(Model::isLocked());
}

// The question was raised by the switch, so it stands only while the switch agrees with it.
// Turning the switch off withdraws it as a no.
TEST_F(RcSwitchQuestionTest, MovingTheSwitchBackClosesAtTheNextUpdate)
{
    RcSwitchQuestionForm question(true, false);
    question.update(100);
    EXPECT_EQ(host.closeRequests, 0);
    setSwitch(false);
    question.update(100);
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_EQ(question.result(), 0);
}

// When asked on request, the form ignores both the opposite switch position and the time: 200
// updates are far beyond the 51 after which the other kind gives up.
TEST_F(RcSwitchQuestionTest, AskedOnRequestItWaitsForAKey)
{
    setSwitch(false);
    RcSwitchQuestionForm question(true, true);
    for (int update = 0; update < 200; ++update)
        question.update(100);
    EXPECT_EQ(host.closeRequests, 0);
}

TEST_F(RcSwitchQuestionTest, CountdownAppearsAtTheTwentiethUpdate)
{
    const auto inkAtCountdown = [&](RcSwitchQuestionForm& question) {
        lcdClear(themeColor(ColourBackground));
        root.setRect(0, 0, 480, 480);
        Canvas content(&root);
        question.paintForm(content);
        const int line = fontHeight(fontForRole(2));
        // Looks at one text line in the rightmost 80 columns, two line heights below row 70; the
        // font height is read at run time so the strip follows the font.
        return countColour(themeColor(1), 400, 70 + 2 * line, 80, line);
    };
    for (bool requested : {false, true}) {
        SCOPED_TRACE(requested);
        RcSwitchQuestionForm question(true, requested);
        for (int update = 1; update < 20; ++update)
            question.update(100);
        EXPECT_EQ(inkAtCountdown(question), 0);
        question.update(100);
        // After 19 updates neither form shows a countdown. The 20th brings it up only in the
        // question that can time out; the requested one has nothing to count.
        EXPECT_EQ(inkAtCountdown(question) > 0, !requested);
    }
}

} // namespace
