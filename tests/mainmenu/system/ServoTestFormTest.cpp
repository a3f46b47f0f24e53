/*
 * Tests the page that sweeps chosen servos and starts the range test. The fixture builds a running
 * model in which servos 0 and 2 are assigned and servo 1 is not. The form starts and stops tests
 * in the model's runtime data, and model processing in the screen loop moves the positions. A
 * sweep therefore outlives the form that started it, while a range test ends with its form. The
 * receiver status line is tested as plain text.
 */
#include "mainmenu/system/SystemTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "mainmenu/system/ServoTestForm.h"
#include "support/GoldenImage.h"

#include <vector>

namespace {

constexpr int16_t AileronCode = 257;
constexpr int16_t AileronFunction = 1;

class ServoTestFormTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        resetRunningModel();
        Model& m = model();
        m.ensureDefaultContent();
        // The sweep is advanced by the model processing, so the model is set running before a test
        // starts.
        m.runtime.runState = Model::RunRunning;
        ASSERT_EQ(m.addFunction(ModelFunction(AileronFunction)), 0);
        m.servo(0)->servoCode = AileronCode;
        m.servo(2)->servoCode = AileronCode + 1;
        systemState().link = ReceiverLink();
        appConfig().wirelessMode = 0;
    }
    // Link state, wireless mode and range test are shared with later tests and are put back even
    // if a test stopped halfway.
    void TearDown() override
    {
        appConfig().stopRangeTest();
        systemState().link = ReceiverLink();
        appConfig().wirelessMode = 0;
        SystemFixture::TearDown();
    }
    static Model& model() { return appConfig().model; }
    static ServoRuntime& live(int servo) { return model().runtime.servo(*model().servo(servo)); }
    static ServoTestForm* top(LoopHarness& h)
    {
        // The cast is unchecked, so this may be called only while a servo test form is on top.
        return static_cast<ServoTestForm*>(h.manager.topForm());
    }
};

TEST_F(ServoTestFormTest, OffersTheChannelsAndOnlyAssignedServos)
{
    ServoTestForm wide;
    EXPECT_EQ(wide.buttonCount(), 16) << "24 channels, 24-channel mode off";
    model().channelOptions |= Model::Channel24;
    // A second form is needed because the buttons are created with the form: the first has 16,
    // this one 24.
    ServoTestForm form;
    EXPECT_EQ(form.buttonCount(), 24);
    EXPECT_TRUE(form.servoButton(0)->isEnabled());
    EXPECT_FALSE(form.servoButton(1)->isEnabled());
    EXPECT_TRUE(form.servoButton(2)->isEnabled());
    // The speed counts tenths of a second from end to end, so 10 means 1.0 s and the range runs
    // from 0.5 to 10 s.
    EXPECT_EQ(form.speedBox->value, 10);
    EXPECT_EQ(form.speedBox->min, 5);
    EXPECT_EQ(form.speedBox->max, 100);
    EXPECT_FALSE(form.running());
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("servo_test"));
}

// Start sweeps the chosen servo from end to end in the set time through
// the model processing; it goes on after closing, the reopened screen shows
// it, and Stop ends it.
TEST_F(ServoTestFormTest, SweepFollowsTheSpeedAndStops)
{
    std::vector<int16_t> positions;
    harness->at(200, [this] {
        ServoTestForm* form = top(*harness);
        form->servoButton(2)->isChecked = 1;
    });
    harness->holdKey(KEY_3, 300, 400);
    // The sweep starts at about 300 ms. The first two samples lie on the way up, the one at 830 ms
    // at the held end, and the last two on the way back.
    for (int64_t at : {500, 700, 830, 1100, 1300})
        harness->at(at, [&] { positions.push_back(live(2).testPosition); });
    harness->holdKey(KEY_ESC, 1500, 1600);
    harness->closeEverythingAt(2500);
    harness->manager.pushForm(std::make_unique<ServoTestForm>(), true);

    EXPECT_TRUE(live(2).testRunning());
    EXPECT_FALSE(live(0).testRunning());
    EXPECT_EQ(live(2).testCycle, 10);
    ASSERT_EQ(positions.size(), 5u);
    // 1.0 s from end to end: 160 units every 20 ms tick, held at the end.
    EXPECT_GT(positions[0], 0);
    // The two samples are 200 ms apart, which is 10 ticks of 160 units. The full way from -4000 to
    // 4000 takes 50 such ticks, or 1.0 s.
    EXPECT_EQ(positions[1] - positions[0], 1600);
    EXPECT_EQ(positions[2], 4000);
    EXPECT_EQ(positions[3] - positions[4], 1600) << "on its way back";

    // The harness is new but the model's runtime data stays, so the sweep is still active when the
    // next form opens and ticks its button.
    freshHarness();
    bool shownRunning = false;
    harness->at(200, [&] {
        ServoTestForm* form = top(*harness);
        shownRunning = form->running() && form->servoButton(2)->isChecked &&
                       form->softKeys[2].kind == SoftKey::TextOn &&
                       form->servoButton(2)->icon == &builtinIcon(BuiltinIcon::OkBig);
    });
    harness->holdKey(KEY_4, 300, 400);
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::make_unique<ServoTestForm>(), true);
    EXPECT_TRUE(shownRunning);
    EXPECT_FALSE(live(2).testRunning());
    // Stop also returns the position to 0 and does not leave the servo where the sweep was.
    EXPECT_EQ(live(2).testPosition, 0);
}

TEST_F(ServoTestFormTest, StartWithNothingChosenStopsEveryTest)
{
    live(0).startTest(20);
    ServoTestForm form;
    // Clears the tick of the running servo, so that KEY_3 finds nothing chosen and ends the test
    // instead of starting one.
    form.servoButton(0)->isChecked = 0;
    EXPECT_TRUE(form.handleEvent(KEY_3, 1));
    EXPECT_FALSE(live(0).testRunning());
    EXPECT_EQ(model().modified, 0) << "a test is no change of the model";
}

// The first two presses switch the range test on and off. The third switches it on again, so that
// closing the form has a test to end.
TEST_F(ServoTestFormTest, RangeTestButtonAndClosingEndIt)
{
    {
        ServoTestForm form;
        form.rangeButton->focus();
        form.handleEvent(KEY_ENTER, 1);
        EXPECT_TRUE(appConfig().rangeTestActive());
        EXPECT_EQ(form.rangeButton->icon, &builtinIcon(BuiltinIcon::Ok));
        EXPECT_EQ(shownToast(), "Range test");
        form.handleEvent(KEY_ENTER, 1);
        EXPECT_FALSE(appConfig().rangeTestActive());
        EXPECT_EQ(shownToast(), "End of range test");
        form.handleEvent(KEY_ENTER, 1);
        // The old toast is cleared, so the message checked after the block can come only from
        // closing the form.
        setToastText(nullptr, 0);
    }
    EXPECT_FALSE(appConfig().rangeTestActive());
    EXPECT_EQ(shownToast(), "End of range test");
}

// Antennas 0 and 1 belong to the first receiver, 2 and 3 to the second, whose part appears with
// wireless mode 3. A signal of 0 is shown as a dash, as for antenna 2, which is never set here.
TEST_F(ServoTestFormTest, StatusLineShowsTheReceivers)
{
    ReceiverLink& link = systemState().link;
    String text;
    ServoTestForm::statusText(text);
    EXPECT_STREQ(text.c_str(), "Rx1: - / - (   0% )");
    link.antennaSignal[0] = 31;
    link.antennaSignal[1] = 10;
    link.receiverValues[1] = 87;
    link.antennaSignal[3] = 31;
    link.receiverValues[3] = 100;
    appConfig().wirelessMode = 3;
    ServoTestForm::statusText(text);
    // The levels come from signalLevel itself, so this checks the layout and the order of values
    // but not the conversion.
    const std::string expected = "Rx1: " + std::to_string(signalLevel(31)) + " / " +
                                 std::to_string(signalLevel(10)) + " (  87% )    Rx2: - / " +
                                 std::to_string(signalLevel(31)) + " ( 100% )";
    EXPECT_EQ(std::string(text.c_str()), expected);
}

} // namespace
