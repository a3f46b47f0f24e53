/*
 * Tests the mix editor and the mixer curve editor. A mix is split in two: its flags and functions
 * stand in freeMixes, its values in the mixValues of a flight mode, both under the same index k.
 * FlagGlobal decides where an edit goes, into all flight modes or into the active one alone, so
 * the tests compare flight modes 0 and 1. Widgets are largely driven directly through setValue(),
 * notifyHandler() and handleEvent(); one test runs keys and forms through the harness, and the
 * last saves and reloads the model.
 */
#include "mainmenu/finetun/CurvesAndMixesTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/MixEditForm.h"
#include "mainmenu/finetun/MixerCurveForm.h"
#include "mainmenu/model/ModelFiles.h"
#include "support/GoldenImage.h"

#include <cstring>

namespace {

class MixEditFormTest : public CurvesAndMixesFixture
{
protected:
    // Adds a mix whose values are the defaults except for the intensity. The new mix is the last
    // in the list, which gives the index. It comes out global, so a single one is made by clearing
    // the flag.
    int addMix(int16_t master, int16_t slave, int8_t intensity, bool global = true)
    {
        FunctionMix mixValues;
        mixValues.intensity = intensity;
        EXPECT_EQ(model->addMix(master, slave, true, mixValues), 0);
        const int index = model->freeMixes.count() - 1;
        if (!global)
            mix(index).flags &= ~FreeMix::FlagGlobal;
        return index;
    }
    FunctionMix& values(int mode, int index)
    {
        return model->flightModes[mode].mixValues[static_cast<uint16_t>(index)];
    }
    FreeMix& mix(int index) { return model->freeMixes[static_cast<uint16_t>(index)]; }
    void press(Form& form, FormComponent* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->focus());
        form.handleEvent(KEY_ENTER, 1);
    }
};

TEST_F(MixEditFormTest, ValuesGoToEveryFlightModeOfAGlobalMixOnly)
{
    model->wingType = 4; // four aileron outputs
    for (bool global : {true, false}) {
        const int k = addMix(FunctionId::Elevator, FunctionId::Ailerons, 10, global);
        model->runtime.activeFlightMode = 1;
        MixEditForm form(*model, k);
        ASSERT_EQ(form.outputCount(), 4);
        form.delayBox(3)->setValue(45, false);
        form.outputBox(3, false)->setValue(80, false);
        SwitchItem on = form.switchBox()->source;
        on.assignProportional(6, 7);
        form.switchBox()->source = on;
        form.switchBox()->notifyHandler();
        for (int mode : {0, 1}) {
            // A global mix is written in both flight modes, a single one in flight mode 1 alone,
            // which leaves the defaults in 0: delay 0, negative output 100.
            const bool written = global || mode == 1;
            const FunctionMix& stored = values(mode, k);
            EXPECT_EQ(stored.switchDelayPos, written ? 45 : 0) << global << mode;
            EXPECT_EQ(stored.slaveOutputNeg[3], written ? 80 : 100) << global << mode;
            EXPECT_EQ(stored.slaveOutput[3], 100);
            EXPECT_EQ(int(stored.mixSwitch.controlId),
                      written ? 7 : FunctionMix().mixSwitch.controlId)
                << global << mode;
            EXPECT_EQ(stored.intensity, 10);
        }
    }
}

TEST_F(MixEditFormTest, OptionButtonsStepAndToggle)
{
    const int k = addMix(FunctionId::Throttle, FunctionId::Ailerons, 10);
    MixEditForm form(*model, k);
    Buttonbox* link = form.optionButton(MixEditForm::OptionMasterLink);
    // Three presses walk the link through 1, 2 and back to 0, kept in the option bits from bit 1
    // up, hence the shift below. The last sign is a filler, as a hidden one is not compared.
    const struct
    {
        int mode;
        bool signShown;
        BuiltinIcon sign;
    } steps[] = {
        {1, true, BuiltinIcon::Inc}, {2, true, BuiltinIcon::Dec}, {0, false, BuiltinIcon::Dec}};
    for (const auto& step : steps) {
        press(form, link);
        for (int mode : {0, 1}) {
            EXPECT_EQ((values(mode, k).options & FunctionMix::OptionMasterLinkMask) >> 1,
                      step.mode);
        }
        EXPECT_EQ(link->icon, &checkIcon(step.mode != 0));
        EXPECT_EQ(form.linkSign(false)->isVisible(), step.signShown);
        if (step.signShown) {
            EXPECT_EQ(form.linkSign(false)->icon, &builtinIcon(step.sign));
        }
    }
    press(form, form.optionButton(MixEditForm::OptionDifferential));
    EXPECT_FALSE(values(0, k).options & FunctionMix::OptionSlaveDifferential);
    // This bit belongs to the mix itself, the two around it to the values of a flight mode.
    press(form, form.optionButton(MixEditForm::OptionAsymmetric));
    EXPECT_FALSE(mix(k).flags & FreeMix::FlagAsymmetricThrottle);
    press(form, form.optionButton(MixEditForm::OptionSingleDirection));
    EXPECT_FALSE(values(1, k).options & FunctionMix::OptionDirection);
    EXPECT_TRUE(form.differentialRow()->isVisible()) << "slave ailerons";
    EXPECT_EQ(form.outputCount(), 0);

    const int other = addMix(FunctionId::Ailerons, FunctionId::Rudder, 10);
    MixEditForm rudder(*model, other);
    EXPECT_FALSE(rudder.differentialRow()->isVisible());
    // With ailerons as master the button is not made, and callers get null.
    EXPECT_EQ(rudder.optionButton(MixEditForm::OptionAsymmetric), nullptr);
}

TEST_F(MixEditFormTest, EffectiveValueFollowsTheSwitchLevel)
{
    // The value is scaled by level / 4000 and rounded to nearest: 33 * 2001 / 4000 is about 16.51
    // and gives 17. A negative level turns the sign.
    const struct
    {
        int32_t value, level, effective;
    } cases[] = {{50, 4000, 50}, {50, 0, 0},       {50, 2000, 25},
                 {33, 2001, 17}, {-50, 2000, -25}, {100, -4000, -100}};
    for (const auto& c : cases)
        EXPECT_EQ(MixEditForm::effectiveValue(c.value, c.level), c.effective) << c.level;

    const int k = addMix(FunctionId::Ailerons, FunctionId::Rudder, 50);
    MixEditForm form(*model, k);
    paintScreen(form);
    EXPECT_STREQ(form.effectiveLabel()->text.c_str(), "(  50)") << "no switch: fully on";
    values(0, k).mixSwitch.assignProportional(6, 7);
    // Switch and fade are changed directly in the model, so the form needs refresh() to follow; 50
    // at a fade of 0 shows 0.
    model->runtime.freeMixes[k].switchFade = 0;
    form.refresh();
    paintScreen(form);
    EXPECT_STREQ(form.effectiveLabel()->text.c_str(), "(   0)");
}

TEST_F(MixEditFormTest, MixerCurveFollowsTheGlobalBitAndShowsTheMaster)
{
    const int k = addMix(31, FunctionId::Elevator, 50, false);
    model->runtime.activeFlightMode = 1;
    MixerCurveForm curve(*model, k);
    EXPECT_STREQ(static_cast<Lbel*>(curve.childAt(0))->text.c_str(), "Butterfly");
    EXPECT_STREQ(static_cast<Lbel*>(curve.childAt(2))->text.c_str(), "Elevator");
    curve.typeBox()->select(3); // 5-point
    curve.typeBox()->notifyHandler();
    // The stored type is not the index in the list: entry 3 is type 9. Its five points lie 50
    // apart from -100 to 100, so point 1 is at -50.
    EXPECT_EQ(int(values(1, k).curveType), 9);
    EXPECT_EQ(values(1, k).curvePointsIn[1], -50);
    EXPECT_EQ(int(values(0, k).curveType), 0) << "single";
    ASSERT_TRUE(curve.smoothButton()->focus());
    curve.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(values(1, k).smoothCurve, 1);
    EXPECT_EQ(values(0, k).smoothCurve, 0);

    mix(k).flags |= FreeMix::FlagGlobal;
    // The flag was switched while the form is open, and the button still has the focus. Flight
    // mode 1 goes from 1 to 0 and flight mode 0 receives that result; were it toggled for itself,
    // it would end at 1.
    curve.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(values(0, k).smoothCurve, 0);
    EXPECT_EQ(values(1, k).smoothCurve, 0);

    const struct
    {
        int32_t result, level, y;
    } markers[] = {{1000, 4000, 1000}, {1000, 2000, 2000}, {1000, 0, 0}, {-500, 1000, -2000}};
    // The reverse of the fade: 1000 at level 2000 is put back to 1000 * 4000 / 2000 = 2000. Level
    // 0 has no such value and gives 0 instead of a division by zero.
    for (const auto& m : markers)
        EXPECT_EQ(MixerCurveForm::markerOutput(m.result, m.level), m.y);
}

TEST_F(MixEditFormTest, CurveKeyOpensTheMixerCurveAndTheScreensLookRight)
{
    model->wingType = 1;
    const int k = addMix(FunctionId::Throttle, FunctionId::Ailerons, 40);
    FunctionMix& stored = values(0, k);
    stored.curveType = 8;
    const int8_t in[] = {-100, 0, 100};
    const int8_t out[] = {-60, 20, 100};
    std::memcpy(stored.curvePointsIn, in, sizeof in);
    std::memcpy(stored.curvePointsOut, out, sizeof out);
    stored.delayPos = 15;
    stored.switchDelayNeg = 5;
    stored.slaveOutput[1] = 70;
    std::memcpy(&values(1, k), &stored, sizeof stored);
    auto* form = new MixEditForm(*model, k);
    harness->at(100, [&] {
        ASSERT_EQ(form->outputCount(), 2);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("mix_editor"));
    });
    harness->holdKey(KEY_4, 200, 300);
    harness->at(500, [&] {
        auto* curve = dynamic_cast<MixerCurveForm*>(harness->manager.topForm());
        ASSERT_NE(curve, nullptr);
        curve->curveBox()->focus();
        curve->handleEvent(KEY_ENTER, 1);
        curve->handleEvent(KEY_ENTER, 1);
        // In this form KEY_4 raises the selected point, which after the two Enters is point 1,
        // from 20 to 21; in the mix editor the same key opened this form.
        curve->handleEvent(KEY_4, 1);
        paintScreen(*curve, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("mixer_curve_editor"));
    });
    harness->holdKey(KEY_5, 600, 700);
    harness->at(900, [&] {
        EXPECT_EQ(harness->manager.topForm(), form);
        EXPECT_EQ(values(1, k).curvePointsOut[1], 21) << "global: every flight mode";
        // The thumbnail holds its own copy of the curve, so it is right only if the editor loads
        // the values again on return.
        EXPECT_EQ(form->curveThumbnail()->curveY[1], 21) << "the editor was reloaded";
        closeForm();
    });
    run(form);
}

TEST_F(MixEditFormTest, EditsSurviveSaveAndLoad)
{
    WorkFolder folder;
    folder.SetUp();
    const int k = addMix(FunctionId::Rudder, FunctionId::Ailerons, 30, false);
    model->runtime.activeFlightMode = 1;
    {
        MixEditForm form(*model, k);
        form.delayBox(1)->setValue(12, false);
        press(form, form.optionButton(MixEditForm::OptionSlaveRate));
    }
    {
        MixerCurveForm curve(*model, k);
        // Entry 6 of the list is stored as type 2, checked below in flight mode 1, while flight
        // mode 0 keeps type 0 because the mix is single.
        curve.typeBox()->select(6); // x>0
        curve.typeBox()->notifyHandler();
    }
    model->name = "Mixes";
    model->runtime.runState = Model::RunLoaded;
    ASSERT_EQ(model->save(true), 0);
    // A second Model reads the file, so the checks cannot pass on values left in memory.
    Model loaded;
    ASSERT_EQ(loaded.load(model->fileName, false), 0);
    ASSERT_EQ(loaded.freeMixes.count(), 1);
    EXPECT_EQ(int(loaded.freeMixes[0].masterId), FunctionId::Rudder);
    EXPECT_FALSE(loaded.freeMixes[0].flags & FreeMix::FlagGlobal);
    const FunctionMix& shown = loaded.flightModes[1].mixValues[0];
    EXPECT_EQ(shown.delayPos, 12);
    EXPECT_TRUE(shown.options & FunctionMix::OptionSlaveRate);
    EXPECT_EQ(int(shown.curveType), 2);
    EXPECT_EQ(shown.curvePointsOut[2], 100);
    EXPECT_EQ(int(loaded.flightModes[0].mixValues[0].curveType), 0);
    folder.TearDown();
}

} // namespace
