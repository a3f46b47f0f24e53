/*
 * Checks the accelerometer settings page against the running model. Opening the page shows the
 * axis settings without marking the model as modified, and edits in its boxes go straight into the
 * model and survive a save and load. The key test runs the form in the harness's loop, with
 * callbacks that look at the top form between key presses. The mixing and scaling tests need no
 * form object, and the picture test sets the sensor and mix values it shows before painting.
 */
#include "mainmenu/advprops/RunningModelTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/advprops/AccelerometerForm.h"
#include "model/system/PhysicalControls.h"
#include "model/tick/AttitudeFilter.h"
#include "model/tick/ImuMix.h"
#include "support/GoldenImage.h"

namespace {

using AccelerometerFormTest = RunningModelFixture;

TEST_F(AccelerometerFormTest, BoxesShowAndStoreTheAxisSettings)
{
    AccelAxisSettings* axes = model().accelerometer.axes;
    axes[1].rate = 250;
    axes[2].deadZone = 30;
    axes[0].neutralZone = -12;
    axes[1].neutralZone = 7;
    // Cleared after the direct writes above and before the form exists, so the 0 expected below
    // speaks for the constructor alone.
    model().modified = 0;
    AccelerometerForm form;
    EXPECT_EQ(form.rateBoxes[1]->value, 250);
    EXPECT_EQ(form.deadZoneBoxes[2]->value, 30);
    EXPECT_EQ(form.pitchOffsetBox->value, -12);
    EXPECT_EQ(form.filterBoxes[0]->max, 10);
    EXPECT_EQ(form.rateBoxes[0]->max, 400);
    EXPECT_EQ(form.deadZoneBoxes[0]->max, 100);
    EXPECT_EQ(form.pitchOffsetBox->min, -90);
    EXPECT_EQ(model().modified, 0) << "showing changes nothing";

    form.filterBoxes[2]->setValue(7, false);
    form.rateBoxes[0]->setValue(400, false);
    form.deadZoneBoxes[1]->setValue(100, false);
    form.pitchOffsetBox->setValue(15, false);
    EXPECT_EQ(axes[2].filter, 7);
    EXPECT_EQ(int(axes[0].rate), 400);
    EXPECT_EQ(axes[1].deadZone, 100);
    EXPECT_EQ(axes[0].neutralZone, 15);
    EXPECT_EQ(axes[1].neutralZone, 0) << "only the pitch offset is kept";
    // Four boxes were changed and the field is 1, not 4: it marks a change and does not count
    // edits.
    EXPECT_EQ(model().modified, 1);

    Model loaded;
    saveAndLoad(loaded);
    EXPECT_EQ(loaded.accelerometer.axes[2].filter, 7);
    EXPECT_EQ(int(loaded.accelerometer.axes[0].rate), 400);
    EXPECT_EQ(loaded.accelerometer.axes[1].deadZone, 100);
    EXPECT_EQ(loaded.accelerometer.axes[0].neutralZone, 15);
}

// A dead zone of 100 % leaves nothing of the axis, and no division by zero.
TEST_F(AccelerometerFormTest, FullDeadZoneGivesZero)
{
    AccelAxisSettings axes[3];
    for (AccelAxisSettings& a : axes) {
        a.deadZone = 100;
        a.filter = 0;
    }
    AccelMixState state;
    // The angles are non-zero and of both signs, so the zeros expected below cannot come from a
    // zero input.
    imuAngleMix(axes, state, 80.0f, -60.0f, 170.0f, ImuMotion{});
    for (float out : state.out)
        EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(imuControlValue(state, ImuAxisX, true), 0);
}

TEST_F(AccelerometerFormTest, F1SwitchesTheLiveViewAndOkCloses)
{
    bool rowsHidden = false;
    int32_t liveKey = -1;
    int formsAfterOk = -1;
    harness->holdKey(KEY_1, 200, 300);
    harness->at(500, [&] {
        auto* form = static_cast<AccelerometerForm*>(harness->manager.topForm());
        rowsHidden = form->liveView() && !form->childAt(1)->isVisible();
        liveKey = form->softKeys[0].kind;
    });
    harness->holdKey(KEY_1, 700, 800);
    harness->at(1000, [&] {
        auto* form = static_cast<AccelerometerForm*>(harness->manager.topForm());
        EXPECT_FALSE(form->liveView());
        EXPECT_TRUE(form->childAt(1)->isVisible());
    });
    harness->holdKey(KEY_5, 1200, 1300);
    // Due 300 after F5 is released. The form has closed and the loop has ended by then, so this
    // callback does not run and formsAfterOk keeps its -1.
    harness->at(1600, [&] { formsAfterOk = harness->manager.formCount(); });
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<AccelerometerForm>(), true);
    EXPECT_TRUE(rowsHidden);
    EXPECT_EQ(liveKey, SoftKey::IconOn);
    EXPECT_EQ(formsAfterOk, -1) << "the loop ended with the form";
}

TEST_F(AccelerometerFormTest, PictureScale)
{
    // An input of 4000 fills the whole length of 70, so -2000 gives -35. 9000 would give 157 and
    // is limited to 70.
    EXPECT_EQ(AccelerometerForm::scaled(4000, 70), 70);
    EXPECT_EQ(AccelerometerForm::scaled(-2000, 70), -35);
    EXPECT_EQ(AccelerometerForm::scaled(9000, 70), 70);
}

TEST_F(AccelerometerFormTest, LooksRight)
{
    // The transmitter at rest: level, gravity on the sensor's z axis.
    attitudeFilter() = AttitudeFilter();
    const int16_t atRest[3] = {0, 0, -2000};
    for (int axis = 0; axis < 3; ++axis) {
        accelValue[axis] = atRest[axis];
        gyroValue[axis] = 0;
    }
    model().accelerometer.mix.out[0] = 40.0f;
    model().accelerometer.mix.out[1] = -20.0f;
    model().accelerometer.mix.out[2] = 90.0f;
    AccelerometerForm form;
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("accelerometer"));
    // The same form is painted a second time, so the switch to the live view has to work on a page
    // already drawn.
    form.setLiveView(true);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("accelerometer_live"));
}

} // namespace
