/*
 * Tests the trim screen: its idle timeout, the autotrim flag it sets on the model, and the drawing
 * of its bars. The flag can be armed by F5 or, if the model has an autotrim switch, by opening the
 * screen, and leaving takes it back. closedAt runs the screen in the loop for the timing tests,
 * while the others call update and handleEvent on a form of their own. Switch positions come from
 * the fixture's inputs, which are registered in SetUp and withdrawn in TearDown.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "mainmenu/finetun/TrimForm.h"
#include "model/support/StageTestSupport.h"
#include "support/GoldenImage.h"

namespace {

// Ailerons (reversed control), elevator, rudder and throttle with trims on
// the four sticks; the inputs set by the test (slot 15: autotrim switch).
class TrimFormTest : public FineTuningFixture
{
protected:
    static constexpr uint8_t SwitchSlot = 15;

    void SetUp() override
    {
        FineTuningFixture::SetUp();
        setSwitchSources(&inputs);
        addFunctions({{1, "Aileron"}, {2, "Elevator"}, {3, "Rudder"}, {4, "Throttle"}});
        model().findFunction(1)->control.assignProportional(0, 1);
        model().findFunction(1)->control.flags |= SwitchItem::FlagReverse;
        DigitalTrim* trims = model().flightModeAt(0)->digitalTrims;
        // Both arrays go by trim index: trim 2 is the throttle at 50, trim 4 has no function, and
        // trim 5 is a second rudder trim at -35. Indices 4 and 5 are the two middle bars.
        const int16_t ids[6] = {1, 2, 4, 3, 0, 3};
        const int8_t values[6] = {20, -100, 50, 0, 0, -35};
        for (int i = 0; i < 6; ++i) {
            trims[i].functionId = ids[i];
            trims[i].value = values[i];
        }
        model().modified = 0;
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture, so it has to be withdrawn
        // before the object is destroyed.
        setSwitchSources(nullptr);
        FineTuningFixture::TearDown();
    }
    // Pushes the screen; the time it closed (the harness' end when it did not).
    int64_t closedAt(int64_t endMs = 20000)
    {
        // -1 means not closed yet. The checks run every 100 ms, so the result can be up to one
        // step later than the actual closing, and the tests allow for that in their upper bounds.
        int64_t closed = -1;
        for (int64_t t = 0; t < endMs; t += 100)
            harness->at(t, [&, t] {
                if (closed < 0 && harness->manager.formCount() == 0)
                    closed = t;
            });
        harness->closeEverythingAt(endMs);
        // Returns only when the loop has ended, so the checks and the final close must be
        // scheduled before it, and the captured local stays valid throughout.
        harness->manager.pushForm(std::make_unique<TrimForm>(nullptr), true);
        return closed < 0 ? harness->clock.now : closed;
    }
    static bool autotrimFlag() { return model().modelFlags & Model::FlagAutotrim; }

    StageInputs inputs;
};

TEST_F(TrimFormTest, ClosesAfterFiveIdleSecondsUnlessAutotrimRuns)
{
    const int64_t idle = closedAt();
    EXPECT_GE(idle, 5000);
    EXPECT_LE(idle, 5300);

    harness = std::make_unique<LoopHarness>();
    // The idle time starts again at the key: 3000 + 5000 gives the 8000 expected below.
    press(KEY_2, 3000); // not taken by the screen, still a key
    const int64_t restarted = closedAt();
    EXPECT_GE(restarted, 8000);
    EXPECT_LE(restarted, 8300);

    // F5 arms autotrim (no switch): the screen stays; F1 disarms and leaves.
    harness = std::make_unique<LoopHarness>();
    press(KEY_5, 500);
    bool shown = false;
    // 9000 ms is well past the idle limit, so a flag still set here shows that autotrim holds the
    // screen open.
    harness->at(9000, [&] { shown = autotrimFlag(); });
    press(KEY_1, 10000);
    const int64_t left = closedAt();
    EXPECT_TRUE(shown);
    EXPECT_GE(left, 10000);
    EXPECT_LE(left, 10400);
    EXPECT_FALSE(autotrimFlag());
    EXPECT_EQ(model().modified, 1);
}

TEST_F(TrimFormTest, SwitchRunsAutotrimWhileTheScreenIsOpen)
{
    // Assigned before the form is built, because the constructor is what arms the flag for the
    // switch.
    model().autotrimSwitch.assignInput(SwitchSlot, SwitchSlot + 1, 4000);
    TrimForm form(nullptr);
    EXPECT_TRUE(autotrimFlag()) << "armed for the switch";
    // The flag is already set, but the switch input is not at 4000 yet. Armed and running are
    // therefore separate states, and the soft key is disabled because the switch takes over its
    // role.
    form.update(TrimForm::UpdateMs);
    EXPECT_FALSE(form.autotrimShown());
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::TextDisabled);
    inputs.values[SwitchSlot] = 4000;
    form.update(TrimForm::UpdateMs);
    EXPECT_TRUE(form.autotrimShown());
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::TextOn);

    // The tick steps the aileron trim while autotrim runs.
    model().runtime.previousFlightMode = 0;
    // Fifty ticks with the aileron input held at -4000 give autotrim time to move the trim away
    // from the 20 set in SetUp.
    for (int i = 0; i < 50; ++i)
        tickOutput(1, -4000);
    EXPECT_NE(model().flightModeAt(0)->digitalTrims[0].value, 20);

    // The switch is still on here. Leaving must clear the flag all the same, and the next update
    // must then show autotrim as off.
    form.handleEvent(KEY_ESC, 1);
    EXPECT_FALSE(autotrimFlag());
    form.update(TrimForm::UpdateMs);
    EXPECT_FALSE(form.autotrimShown());
}

// A percent is 0.7 of a step and the fraction is dropped: 50 gives 35, and 1 gives 0 where
// rounding would give 1.
TEST_F(TrimFormTest, KnobPositions)
{
    EXPECT_EQ(TrimForm::knobOffset(50), 35);
    EXPECT_EQ(TrimForm::knobOffset(-100), -70);
    EXPECT_EQ(TrimForm::knobOffset(1), 0);
}

TEST_F(TrimFormTest, EveryBarHasItsKnobAlsoWithoutAFunction)
{
    const struct
    {
        const char* what;
        int16_t middleIds[2];
    } cases[] = {{"no functions", {0, 0}}, {"functions", {3, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DigitalTrim* trims = model().flightModeAt(0)->digitalTrims;
        for (int k = 0; k < 2; ++k) {
            // Id 0 stands for a trim without a function. Its bar must still draw a knob, just like
            // the bars for functions 3 and 2.
            trims[4 + k].functionId = c.middleIds[k];
            trims[4 + k].value = 0;
        }
        TrimForm form(nullptr);
        form.update(TrimForm::UpdateMs);
        paintScreen(form, HeaderBarForm::Height);
        // The knobs of the two middle bars (at 0 %: in the edit colour).
        const uint32_t knob = themeColor(ColourEdit) & 0xFFFFFF;
        int left = 0;
        int right = 0;
        // Counts knob pixels in a strip around the middle, split at x = 240 into one half for each
        // bar. More than 500 in each half means a filled knob and not a few stray pixels, without
        // fixing its exact shape.
        display->withFrontBuffer([&](const uint32_t* front) {
            for (int y = 100; y < 400; ++y)
                for (int x = 180; x < 300; ++x)
                    (x < 240 ? left : right) += DisplayDriver::frontColour(front, x, y) == knob;
        });
        EXPECT_GT(left, 500);
        EXPECT_GT(right, 500);
    }
}

TEST_F(TrimFormTest, PicturesLookRight)
{
    TrimForm form(nullptr);
    form.update(TrimForm::UpdateMs);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("trim"));
    form.handleEvent(KEY_5, 1);
    // The key changes the state, and this update brings it to the display; painting straight after
    // the key could still show the old soft key.
    form.update(TrimForm::UpdateMs);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("trim_autotrim"));
}

} // namespace
