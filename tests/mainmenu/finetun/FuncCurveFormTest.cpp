/*
 * Checks the function curve list, with its delays, flight mode delay and global buttons, and the
 * editor for a single curve. The common thread is scope: a curve or delay change goes to the
 * flight mode that is shown, or to both modes 0 and 1 when the function is global, so many checks
 * read both. Plain tests build a form on the stack and hand it keys directly; tests with questions
 * or several screens schedule keys on the harness and then run the loop. Values written straight
 * to the model bypass the forms, so they are mostly set before a form is built.
 */
#include "mainmenu/finetun/CurvesAndMixesTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CurveSmallbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/CurveEditForm.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FuncCurveForm.h"
#include "support/GoldenImage.h"

#include <algorithm>
#include <vector>

namespace {

class FuncCurveFormTest : public CurvesAndMixesFixture
{
protected:
    // The function has to exist, as the pointer is used unchecked. In these tests functions start
    // out global, so a test that needs separate flight modes calls this first.
    void clearGlobal(int16_t id)
    {
        model->findFunction(id)->flags &= ~ModelFunction::FlagGlobalCurve;
    }
    void press(Form& form, FormComponent* widget)
    {
        ASSERT_TRUE(widget->focus());
        form.handleEvent(KEY_ENTER, 1);
    }
    // Chooses the curve type at list position `position` in the editor.
    static void chooseType(CurveEditForm& editor, int position)
    {
        // Positions in the list are not the stored type numbers: 2 stores type 8, 4 stores 10, 6
        // stores 2 and 8 stores 4.
        editor.typeBox()->select(position);
        editor.typeBox()->notifyHandler();
    }
    // Writes the curve without going through a form. Nothing checks that the lists fit the type or
    // the arrays, and points beyond the lists keep their old values.
    void setCurve(int mode, int16_t id, int32_t type, std::initializer_list<int8_t> x,
                  std::initializer_list<int8_t> y)
    {
        Curve& curve = spec(mode, id).curve;
        curve.type = type;
        std::copy(x.begin(), x.end(), curve.pointsIn);
        std::copy(y.begin(), y.end(), curve.pointsOut);
    }
};

TEST_F(FuncCurveFormTest, DelaysGoToTheShownFlightModeOrToAllWhenGlobal)
{
    clearGlobal(FunctionId::Elevator);
    model->runtime.activeFlightMode = 1;
    FuncCurveForm form(model.get());
    EXPECT_EQ(form.rowCount(), 4);
    // Ailerons are still global, so 25 reaches both modes, while the elevator's 250 stays in mode
    // 1, the active one.
    form.row(0).delayPos->setValue(25, false);
    form.row(1).delayNeg->setValue(250, false);
    for (int mode : {0, 1})
        EXPECT_EQ(spec(mode, FunctionId::Ailerons).delayPos, 25) << "global, mode " << mode;
    EXPECT_EQ(spec(1, FunctionId::Elevator).delayNeg, 250);
    EXPECT_EQ(spec(0, FunctionId::Elevator).delayNeg, 0) << "not global";
    EXPECT_EQ(model->modified, 1);

    String shown;
    int32_t textWidth = 0;
    int32_t reserved = 0;
    // Delays are held in tenths of a second, so 250 is shown as 25.0s.
    form.row(1).delayNeg->formatText(shown, textWidth, reserved);
    EXPECT_STREQ(shown.c_str(), "25.0s");
}

TEST_F(FuncCurveFormTest, FlightModeDelayMovesLinkedFunctionsTogether)
{
    const NamedFunction heli[] = {{FunctionId::HeliRoll, "Roll"},
                                  {FunctionId::HeliElevator, "Nick"},
                                  {FunctionId::Collective, "Pitch"}};
    // With tail type 4 a press on the ailerons moves ids 1 and 2; with tail type 1 the rudder
    // takes the elevator along, while the ailerons move alone. On the helicopter, swash type 0
    // moves all three functions and type 2 just the pressed one.
    const struct
    {
        const char* name;
        bool helicopter;
        int32_t tail, swash;
        uint8_t system;
        int16_t pressed;
        std::vector<int16_t> changed;
    } cases[] = {
        {"elevon", false, 4, 0, 0, FunctionId::Ailerons, {1, 2}},
        {"v-tail rudder", false, 1, 0, 0, FunctionId::Rudder, {2, 3}},
        {"v-tail ailerons", false, 1, 0, 0, FunctionId::Ailerons, {1}},
        {"mixed swash", true, 0, 0, 0, FunctionId::HeliElevator, {8, 9, 10}},
        {"mechanical swash", true, 0, 2, 0, FunctionId::HeliRoll, {8}},
        {"outside gyro system", true, 0, 1, 1, FunctionId::Collective, {10}},
    };
    for (const auto& c : cases) {
        model = std::make_unique<Model>();
        if (c.helicopter) {
            model->modelType = Model::TypeHelicopter;
            addFunctions(heli);
        } else {
            addFunctions(AeroFunctions);
        }
        model->tailType = c.tail;
        model->swashType = c.swash;
        model->helicopterSystem = c.system;
        // A new model has one flight mode, so a copy supplies mode 1 for the checks.
        ASSERT_EQ(model->copyFlightMode(0), 0);
        FuncCurveForm form(model.get());
        const auto delayOn = [this](int mode, int16_t id) {
            return (spec(mode, id).flags & FunctionSpec::FlagFlightModeDelay) != 0;
        };
        // Taken from the pressed function: the whole group is expected to go to the opposite of
        // this, whatever each member had before.
        const bool wasOn = delayOn(0, c.pressed);
        // Mode 0 is enough to record, as mode 1 was copied from it just above.
        std::vector<bool> before;
        for (int i = 0; i < form.rowCount(); ++i)
            before.push_back(delayOn(0, model->function(i)->id));
        press(form, form.row(model->functionIndex(c.pressed)).flightModeDelay);
        for (int i = 0; i < form.rowCount(); ++i) {
            const int16_t id = model->function(i)->id;
            const bool changed = std::count(c.changed.begin(), c.changed.end(), id) > 0;
            for (int mode : {0, 1}) {
                EXPECT_EQ(delayOn(mode, id), changed ? !wasOn : bool(before[i]))
                    << c.name << ": function " << id << " mode " << mode;
            }
            if (changed) {
                EXPECT_EQ(form.row(i).flightModeDelay->icon, &checkIcon(!wasOn))
                    << c.name << ": icon of function " << id;
            }
        }
    }
}

TEST_F(FuncCurveFormTest, TurningGlobalOnAsksFirstAndCopiesTheShownFlightMode)
{
    for (int16_t id : {FunctionId::Elevator, FunctionId::Rudder})
        clearGlobal(id);
    model->runtime.activeFlightMode = 1;
    // Mode 1 is given values that mode 0 lacks, so a copy between them can be seen in mode 0.
    setCurve(1, FunctionId::Elevator, 9, {-100, -50, 0, 50, 100}, {-80, -40, 10, 60, 90});
    spec(1, FunctionId::Elevator).delayPos = 7;
    spec(1, FunctionId::Elevator).flags |= FunctionSpec::FlagSmoothCurve;
    spec(1, FunctionId::Elevator).flags &= ~FunctionSpec::FlagFlightModeDelay;
    setCurve(1, FunctionId::Rudder, 12, {-100, 0, 100}, {-100, 0, 100});
    spec(1, FunctionId::Rudder).delayNeg = 30;

    auto* form = new FuncCurveForm(model.get());
    FormComponent* elevatorGlobal = form->row(1).global;
    FormComponent* rudderGlobal = form->row(2).global;
    harness->at(100, [&] { elevatorGlobal->focus(); });
    harness->holdKey(KEY_ENTER, 200, 300);
    harness->holdKey(KEY_ESC, 600, 700); // No
    harness->at(900, [&] {
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(int(spec(0, FunctionId::Elevator).curve.type), 0) << "nothing copied";
        EXPECT_FALSE(model->findFunction(FunctionId::Elevator)->flags &
                     ModelFunction::FlagGlobalCurve);
    });
    harness->holdKey(KEY_ENTER, 1000, 1100);
    harness->holdKey(KEY_5, 1400, 1500); // Yes
    harness->at(1700, [&] {
        EXPECT_EQ(questions, 2);
        // Yes copies from the shown mode 1 to mode 0: the curve, the delay and the flags,
        // including a flag that was cleared.
        const FunctionSpec& copied = spec(0, FunctionId::Elevator);
        EXPECT_EQ(int(copied.curve.type), 9);
        EXPECT_EQ(copied.curve.pointsOut[2], 10);
        EXPECT_EQ(copied.delayPos, 7);
        EXPECT_TRUE(copied.flags & FunctionSpec::FlagSmoothCurve);
        EXPECT_FALSE(copied.flags & FunctionSpec::FlagFlightModeDelay);
        EXPECT_TRUE(model->findFunction(FunctionId::Elevator)->flags &
                    ModelFunction::FlagGlobalCurve);
        EXPECT_EQ(form->row(1).global->icon, &builtinIcon(BuiltinIcon::Global));
        rudderGlobal->focus();
    });
    // The rudder's shown curve is type 12, the fixed one. Going global takes its delay of 30 over
    // to mode 0 but leaves the curve there at type 0.
    harness->holdKey(KEY_ENTER, 1800, 1900);
    harness->holdKey(KEY_5, 2200, 2300);
    harness->at(2500, [&] {
        EXPECT_EQ(spec(0, FunctionId::Rudder).delayNeg, 30) << "delays copied";
        EXPECT_EQ(int(spec(0, FunctionId::Rudder).curve.type), 0) << "a fixed curve is not";
        EXPECT_FALSE(form->row(2).thumbnail->isVisible());
        elevatorGlobal->focus();
        // Makes the two modes differ again, so that a copy made while turning global off would
        // change the 7 in mode 0.
        spec(1, FunctionId::Elevator).delayPos = 99;
    });
    harness->holdKey(KEY_ENTER, 2600, 2700); // off: no question
    harness->at(3000, [&] {
        EXPECT_EQ(questions, 3);
        EXPECT_FALSE(model->findFunction(FunctionId::Elevator)->flags &
                     ModelFunction::FlagGlobalCurve);
        EXPECT_EQ(spec(0, FunctionId::Elevator).delayPos, 7) << "nothing copied";
        closeForm();
    });
    run(form);
}

TEST_F(FuncCurveFormTest, RowsFollowTheActiveFlightMode)
{
    spec(0, FunctionId::Throttle).delayPos = 5;
    spec(1, FunctionId::Throttle).delayPos = 40;
    FuncCurveForm form(model.get());
    EXPECT_EQ(form.row(3).delayPos->value, 5);
    model->runtime.activeFlightMode = 1;
    // The mode change is noticed in update, which reloads the rows: 5 turns into 40.
    EXPECT_TRUE(form.update(100));
    EXPECT_EQ(form.screenIndex, 1);
    EXPECT_EQ(form.row(3).delayPos->value, 40);
    EXPECT_EQ(model->modified, 0) << "loading writes nothing";
}

TEST_F(FuncCurveFormTest, TypeChangesStoreTheirDefaultPoints)
{
    const struct
    {
        int position;
        int32_t type;
        // The seven x values of type 10 follow 200 * i / 6 - 100 in whole numbers, which gives 33
        // - 100 = -67, then -34, 0, 33 and 66. Two points at x 0 make the step of type 5.
        std::vector<int8_t> x, y;
    } cases[] = {
        {4, 10, {-100, -67, -34, 0, 33, 66, 100}, {-100, -67, -34, 0, 33, 66, 100}},
        {8, 4, {-100, 0, 100}, {100, 0, 100}},
        {9, 5, {-100, 0, 0, 100}, {0, 0, 100, 100}},
        {1, 1, {0}, {0}},
    };
    // One editor serves all cases, so every type replaces the points of the one before it.
    CurveEditForm editor(*model, model->functionIndex(FunctionId::Ailerons));
    for (const auto& c : cases) {
        chooseType(editor, c.position);
        for (int mode : {0, 1}) {
            const Curve& curve = spec(mode, FunctionId::Ailerons).curve;
            EXPECT_EQ(int(curve.type), c.type) << "mode " << mode;
            EXPECT_EQ(std::vector<int8_t>(curve.pointsIn, curve.pointsIn + c.x.size()), c.x);
            EXPECT_EQ(std::vector<int8_t>(curve.pointsOut, curve.pointsOut + c.y.size()), c.y);
        }
    }
}

TEST_F(FuncCurveFormTest, LoadedPointsComeBackUntilAnotherTypeIsEdited)
{
    setCurve(0, FunctionId::Ailerons, 2, {-100, 20, 100}, {0, 30, 90});
    CurveEditForm editor(*model, model->functionIndex(FunctionId::Ailerons));
    // Trying out another type and coming back restores the loaded 30, as long as no point was
    // edited in between.
    chooseType(editor, 8); // |x|
    chooseType(editor, 6); // x>0 again: the loaded points
    EXPECT_EQ(spec(0, FunctionId::Ailerons).curve.pointsOut[1], 30);
    chooseType(editor, 8);
    editor.curveBox()->focus();
    // ENTER picks a point and KEY_4 edits it, which gives up the loaded set, so x>0 comes back
    // with 0 where 30 was.
    editor.handleEvent(KEY_ENTER, 1);
    editor.handleEvent(KEY_4, 1);
    chooseType(editor, 6);
    EXPECT_EQ(spec(0, FunctionId::Ailerons).curve.pointsOut[1], 0) << "defaults of x>0";
}

TEST_F(FuncCurveFormTest, PointMovesGoToTheShownFlightModeUnlessGlobal)
{
    // The order matters: setCurve below resets just the first point, so the 3 written to mode 0 by
    // the global pass would still be there if the single pass, which expects 0, came second.
    for (bool global : {false, true}) {
        model->findFunction(FunctionId::Elevator)->flags =
            global ? ModelFunction::FlagGlobalCurve : 0;
        for (int mode : {0, 1})
            setCurve(mode, FunctionId::Elevator, 0, {0}, {0});
        model->runtime.activeFlightMode = 1;
        CurveEditForm editor(*model, model->functionIndex(FunctionId::Elevator));
        EXPECT_EQ(editor.scopeIndicator()->icon, &scopeIcon(global));
        chooseType(editor, 2); // 3-point
        editor.curveBox()->focus();
        editor.handleEvent(KEY_ENTER, 1);
        EXPECT_EQ(editor.softKeys[0].kind, SoftKey::IconDisabled) << "end points keep their x";
        EXPECT_EQ(editor.softKeys[3].kind, SoftKey::IconKey);
        editor.handleEvent(KEY_ENTER, 1); // the middle point
        EXPECT_EQ(editor.softKeys[0].kind, SoftKey::IconKey);
        // Each press raises y by 1, so three take the middle point from 0 to 3.
        for (int i = 0; i < 3; ++i)
            editor.handleEvent(KEY_4, 1);
        EXPECT_EQ(spec(1, FunctionId::Elevator).curve.pointsOut[1], 3);
        EXPECT_EQ(spec(0, FunctionId::Elevator).curve.pointsOut[1], global ? 3 : 0);
        EXPECT_EQ(int(spec(0, FunctionId::Elevator).curve.type), global ? 8 : 0);
    }
}

TEST_F(FuncCurveFormTest, SmoothAndTheFixedCurve)
{
    CurveEditForm editor(*model, model->functionIndex(FunctionId::Throttle));
    EXPECT_TRUE(editor.curveBox()->curveFlags & Curvebox::PercentDisplay);
    press(editor, editor.smoothButton());
    for (int mode : {0, 1})
        EXPECT_TRUE(spec(mode, FunctionId::Throttle).flags & FunctionSpec::FlagSmoothCurve);
    EXPECT_EQ(editor.smoothButton()->icon, &builtinIcon(BuiltinIcon::Ok));
    EXPECT_TRUE(editor.curveBox()->curveFlags & Curvebox::Smooth);

    // Set before the editor is built: type 12 has no entry in the list, so nothing is selected and
    // the controls are locked.
    spec(0, FunctionId::Rudder).curve.type = 12;
    CurveEditForm fixed(*model, model->functionIndex(FunctionId::Rudder));
    EXPECT_EQ(fixed.typeBox()->selected, -1);
    EXPECT_FALSE(fixed.typeBox()->isEnabled());
    EXPECT_FALSE(fixed.curveBox()->isEnabled());
    EXPECT_FALSE(fixed.smoothButton()->isEnabled());
    EXPECT_FALSE(fixed.curveBox()->curveFlags & Curvebox::PercentDisplay);
}

TEST_F(FuncCurveFormTest, ACurveEditDrivesTheOutputAtTheNextTick)
{
    // The starting curve passes -4000 through unchanged, which shows that the later 0 comes from
    // the new curve.
    sources.input[0] = -4000;
    tick();
    EXPECT_EQ(functionOutput(FunctionId::Ailerons), -4000);
    CurveEditForm editor(*model, model->functionIndex(FunctionId::Ailerons));
    chooseType(editor, 6); // x>0: nothing below the centre
    tick();
    EXPECT_EQ(functionOutput(FunctionId::Ailerons), 0);
    EXPECT_TRUE(editor.update(100));
    EXPECT_EQ(editor.curveBox()->markerX, 0) << "the marker follows the input";
}

TEST_F(FuncCurveFormTest, KeysOpenTheEditorAndTheScreensLookRight)
{
    clearGlobal(FunctionId::Rudder);
    setCurve(0, FunctionId::Ailerons, 9, {-100, -50, 0, 50, 100}, {-90, -30, 0, 45, 100});
    setCurve(0, FunctionId::Elevator, 2, {-100, 0, 100}, {0, 0, 100});
    setCurve(0, FunctionId::Throttle, 12, {-100, 0, 100}, {-100, 0, 100});
    spec(0, FunctionId::Rudder).delayNeg = 12;
    spec(0, FunctionId::Rudder).delayPos = 250;
    spec(0, FunctionId::Elevator).flags |= FunctionSpec::FlagSmoothCurve;
    auto* form = new FuncCurveForm(model.get());
    harness->at(100, [&] {
        EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconKey);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("function_curves"));
        // KEY_4 opens the editor for the focused row, here the elevator.
        form->list()->focusChild(true, 1);
    });
    harness->holdKey(KEY_4, 200, 300);
    harness->at(500, [&] {
        auto* editor = dynamic_cast<CurveEditForm*>(harness->manager.topForm());
        ASSERT_NE(editor, nullptr);
        editor->curveBox()->focus();
        // Two presses reach the middle point, so the image shows a selected point and three Escs
        // are needed below: two for the points and one for the editor.
        editor->handleEvent(KEY_ENTER, 1);
        editor->handleEvent(KEY_ENTER, 1);
        paintScreen(*editor, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("function_curve_editor"));
    });
    // Esc walks back through the points, then closes the editor.
    harness->holdKey(KEY_ESC, 600, 700);
    harness->holdKey(KEY_ESC, 800, 900);
    harness->holdKey(KEY_ESC, 1000, 1100);
    harness->at(1300, [&] {
        EXPECT_EQ(harness->manager.topForm(), form);
        closeForm();
    });
    run(form);
}

TEST_F(FuncCurveFormTest, RegisteredUnderItsKey)
{
    registerFineTuningForms();
    std::unique_ptr<Form> form(FormTable::create(form_key::FuncCurve));
    EXPECT_NE(dynamic_cast<FuncCurveForm*>(form.get()), nullptr);
}

} // namespace
