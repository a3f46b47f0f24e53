/*
 * Checks the form for throttle cut, throttle idle, log mode and trainer switch against the running
 * model. The form decides on its throttle sections while it is built, so a test prepares the model
 * first and constructs the form afterwards. Edits pass through the widgets into the model, and a
 * second model loaded from the saved file shows that they persist.
 */
#include "mainmenu/advprops/RunningModelTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/OtherPropsForm.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

constexpr int16_t Throttle = 4;
constexpr int16_t ThrottleCode = 271; // engine 1

class OtherPropsFormTest : public RunningModelFixture
{
protected:
    // The throttle function driving the 1-based outputs given.
    static void throttleOn(std::initializer_list<int> outputs)
    {
        ASSERT_EQ(model().addFunction(ModelFunction(Throttle)), 0);
        for (int output : outputs)
            model().servo(output - 1)->servoCode = ThrottleCode;
    }
};

TEST_F(OtherPropsFormTest, ThrottleSectionsOnlyForASingleDirectionMotorOnAnOutput)
{
    // The first two cases each lack one condition: an output, then the flag. Four outputs are
    // listed in full; of the five outputs 3,5,6,7,8 the last becomes "...".
    const struct
    {
        bool singleDirection;
        std::initializer_list<int> outputs;
        const char* channels; // null: no throttle sections
    } cases[] = {
        {true, {}, nullptr},
        {false, {1}, nullptr},
        {true, {2}, "(Channel: 2)"},
        {true, {3, 5, 6, 7, 8}, "(Channel: 3,5,6,7,...)"},
        {true, {1, 2, 3, 4}, "(Channel: 1,2,3,4)"},
    };
    for (const auto& c : cases) {
        // Functions and servo codes left from one case would add to the next one's outputs, so the
        // model starts empty each time.
        resetRunningModel();
        if (c.singleDirection)
            model().modelFlags |= Model::FlagSingleMotorDirection;
        else
            model().modelFlags &= ~Model::FlagSingleMotorDirection;
        throttleOn(c.outputs);
        OtherPropsForm form;
        ASSERT_EQ(form.cutValueBox != nullptr, c.channels != nullptr) << c.channels;
        EXPECT_EQ(form.childCount(), c.channels ? 13 : 5);
        if (c.channels) {
            EXPECT_STREQ(form.cutChannelsLabel->text.c_str(), c.channels);
        }
    }
}

TEST_F(OtherPropsFormTest, EditsAreStoredAsTheModelKeepsThemAndSurviveSaveAndLoad)
{
    throttleOn({1});
    OtherPropsForm form;
    EXPECT_EQ(form.cutValueBox->value, -100) << "-4000 shown in percent";
    EXPECT_EQ(form.cutValueBox->min, -150);
    EXPECT_EQ(form.cutValueBox->max, 150);
    model().modified = 0;

    // The cut value is kept at 40 units per percent: 150 * 40 = 6000 and -100 * 40 = -4000.
    form.cutValueBox->setValue(150, false);
    EXPECT_EQ(int(model().throttleCutValue), 6000);
    EXPECT_EQ(model().modified, 1);
    form.cutValueBox->setValue(-100, false);
    EXPECT_EQ(int(model().throttleCutValue), -4000);
    // Idle is stored as plain percent, without the factor 40 of the cut value.
    form.idleValueBox->setValue(-35, false);
    EXPECT_EQ(int(model().throttleIdleValue), -35);
    form.logModeBox->select(1);
    form.logModeBox->notifyHandler();
    EXPECT_TRUE(model().globalOption(Model::OptLogMode));
    EXPECT_STREQ(form.logModeBox->itemText(1), "Start/Stop");
    SwitchItem sa;
    sa.controlId = 5;
    form.trainerBox->source = sa;
    form.trainerBox->notifyHandler();
    EXPECT_EQ(int(model().trainerSwitch.controlId), 5);

    Model loaded;
    saveAndLoad(loaded);
    EXPECT_EQ(int(loaded.throttleCutValue), -4000);
    EXPECT_EQ(int(loaded.throttleIdleValue), -35);
    EXPECT_TRUE(loaded.globalOption(Model::OptLogMode));
    EXPECT_EQ(int(loaded.trainerSwitch.controlId), 5);
}

TEST_F(OtherPropsFormTest, LooksRight)
{
    throttleOn({1, 3});
    OtherPropsForm form;
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("other_props"));
}

TEST_F(OtherPropsFormTest, OkAndEscClose)
{
    for (int32_t key : {KEY_5, KEY_ESC}) {
        // A new harness per key restarts the clock and the scripted keys.
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(key, 200, 300);
        int openAt = 0;
        // A form that ignored the key would still be open at 1000 and be counted; closing at 3000
        // keeps that failure from blocking the test.
        harness->at(1000, [&] { openAt = harness->manager.formCount(); });
        harness->closeEverythingAt(3000);
        harness->manager.pushForm(std::make_unique<OtherPropsForm>(), true);
        EXPECT_EQ(openAt, 0) << key;
    }
}

} // namespace
