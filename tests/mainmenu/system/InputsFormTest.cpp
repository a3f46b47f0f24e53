/*
 * Drives the input calibration page and its switch page with scripted raw values and timed key
 * presses, then compares stored limits, button pictures, the calibration file and screen pictures.
 * The fixture puts its own input source in place of the host's. A test first schedules input
 * values and probes on the harness, then run plays the keys while that schedule takes effect.
 * Results are read from the shared configuration, which the forms also use, and from the work
 * folder.
 */
#include "mainmenu/system/SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "mainmenu/system/SystemPictures.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "support/GoldenImage.h"

#include <filesystem>
#include <memory>

namespace {

// The window's sliders and switches as a test sets them.
class ScriptedInputs : public HostInputs
{
public:
    int inputValue(int index) override
    {
        // An index outside the table reads as 0, the same as an input that was never moved.
        return index >= 0 && index < InputCount ? values[index] : 0;
    }
    int values[InputCount] = {};
};

// The host keeps a bare pointer to the inputs member, so TearDown takes it back before the fixture
// and its member are destroyed.
class InputsFormTest : public SystemFormFixture
{
protected:
    void SetUp() override
    {
        SystemFormFixture::SetUp();
        setHostInputs(&inputs);
    }
    void TearDown() override
    {
        setHostInputs(nullptr);
        SystemFormFixture::TearDown();
    }
    // Gives a reference into the shared configuration, so a test that assigns through it changes
    // what the forms show.
    static PhysicalControl& entry(int index) { return appConfig().controls.controls[index]; }
    // Raw input `index` takes the values one after the other, 200 ms each,
    // from `fromMs` on.
    void sweep(int index, int64_t fromMs, std::initializer_list<int> values)
    {
        // The calls are only scheduled here and take effect while run plays its keys. With fromMs
        // 1000 and three values the input changes at 1000, 1200 and 1400 ms and then keeps the
        // last value.
        for (int value : values) {
            // value and index are captured by copy because the loop has ended long before the call
            // runs; only the fixture itself is reached by pointer.
            harness->at(fromMs, [this, index, value] { inputs.values[index] = value; });
            fromMs += 200;
        }
    }

    ScriptedInputs inputs;
};

TEST_F(InputsFormTest, CalibrationOfOneControl)
{
    struct Case
    {
        // The maximum comes before the minimum, in the argument order of applyCalibration.
        int16_t maximum, minimum, centre;
        bool stored;
        // Where nothing is stored these are the limits that init gave the control: -4000, 4000 and
        // 0.
        int16_t calMin, calMax, calCenter;
    } cases[] = {
        {3000, -3000, 100, true, -2969, 2971, 100}, // 1 % inside the ends
        {3000, -3000, 2600, true, -2970, 2970, 0},  // left near an end: the midpoint
        {1000, -3000, -2600, true, -2980, 980, -1000},
        {200, -298, 0, false, -4000, 4000, 0},   // moved by less than 500
        {-4000, 4000, 0, false, -4000, 4000, 0}, // never sampled
    };
    // In the first case the ends lie 2900 above and 3100 below the centre, so they move in by 29
    // and 31 to 2971 and -2969. In the third, -2600 is too near the lower end, so the midpoint
    // -1000 serves as centre and both ends move in by 20. The fourth spans 498, just under the
    // limit of 500.
    for (const Case& c : cases) {
        // A new control for each case, so that a refused calibration is compared with the defaults
        // and not with the limits of the case before.
        PhysicalControl control;
        control.init(PhysicalControl::TypeStick);
        SCOPED_TRACE(c.centre);
        EXPECT_EQ(InputsForm::applyCalibration(control, c.maximum, c.minimum, c.centre), c.stored);
        EXPECT_EQ(control.calMin, c.calMin);
        EXPECT_EQ(control.calMax, c.calMax);
        EXPECT_EQ(control.calCenter, c.calCenter);
    }
}

// KEY_1 asks, KEY_5 confirms and the second KEY_1 finishes the calibration. The zeros press
// nothing and leave time for the sweeps, whose last value arrives at 1400 ms. P5 spans 0 to 4000
// and rests at 3900, so its centre becomes 2000 and its ends 20 and 3980. P7 spans 450 and keeps
// its defaults.
TEST_F(InputsFormTest, CalibrationStoresTheMovesAndWritesCalibFile)
{
    ASSERT_FALSE(folder.exists("Calib.jsn"));
    auto* form = new InputsForm();
    EXPECT_EQ(form->proportionalCount(), 8);
    sweep(0, 1000, {-3000, 3000, 100}); // P1 with its centre
    sweep(4, 1000, {0, 4000, 3900});    // P5 left near its end
    sweep(6, 1000, {-200, 250, 0});     // P7 hardly moved
    run(form, {KEY_1, KEY_5, 0, 0, 0, 0, 0, 0, KEY_1, KEY_ESC});
    EXPECT_EQ(entry(0).calMin, -2969);
    EXPECT_EQ(entry(0).calMax, 2971);
    EXPECT_EQ(entry(0).calCenter, 100);
    EXPECT_EQ(entry(4).calMin, 20);
    EXPECT_EQ(entry(4).calMax, 3980);
    EXPECT_EQ(entry(4).calCenter, 2000);
    EXPECT_EQ(entry(6).calMin, -4000) << "not moved far enough";
    EXPECT_EQ(entry(1).calMax, 4000);

    // A separate table read from the file proves that the limits were written and are not just
    // held in the shared configuration.
    PhysicalControlTable reloaded;
    ASSERT_EQ(reloaded.loadCalibration(), 0);
    EXPECT_EQ(reloaded.controls[0].calMin, -2969);
    EXPECT_EQ(reloaded.controls[4].calCenter, 2000);
    EXPECT_EQ(harness->manager.formCount(), 0) << "Esc closed the view after calibrating";
}

// Limits are stored by a KEY_1 pressed while calibrating. The first run never sends that second
// KEY_1, although its sweep of 6000 units would be wide enough to store. In the second run Esc
// declines the question, so the last KEY_1 has no calibration to finish.
TEST_F(InputsFormTest, AbandonedOrDeclinedCalibrationStoresNothing)
{
    sweep(0, 500, {-3000, 3000});
    auto* form = new InputsForm();
    run(form, {KEY_1, KEY_5, 0, 0, KEY_5, KEY_4});
    EXPECT_FALSE(folder.exists("Calib.jsn"));
    EXPECT_EQ(entry(0).calMin, -4000);
    EXPECT_EQ(harness->manager.formCount(), 0) << "F5 did nothing while calibrating";

    form = new InputsForm();
    run(form, {KEY_1, KEY_ESC, KEY_1});
    EXPECT_FALSE(folder.exists("Calib.jsn"));
}

// Each input stays at 0, a span below 500, so the limits remain at their defaults; finishing
// writes the file all the same.
TEST_F(InputsFormTest, CalibrationWithoutMovesStillWritesTheFile)
{
    run(new InputsForm(), {KEY_1, KEY_5, KEY_1});
    EXPECT_TRUE(folder.exists("Calib.jsn"));
    EXPECT_EQ(entry(0).calMin, -4000);
    EXPECT_EQ(entry(0).calMax, 4000);
}

TEST_F(InputsFormTest, FailedSaveShowsItsErrorAndKeepsTheCalibration)
{
    // A folder in its place: Calib.jsn cannot be replaced.
    std::filesystem::create_directories(folder.workDir() + "/Calib.jsn/inside");
    // With the centre at 0 both ends lie 3000 away and move in by 30, which gives the -2970
    // expected below.
    sweep(0, 1000, {-3000, 3000, 0});
    auto* form = new InputsForm();
    std::string toast;
    // The toast is copied while the run is still going, after the finishing KEY_1 and the failed
    // save.
    harness->at(2750, [&] { toast = toastText.c_str(); });
    run(form, {KEY_1, KEY_5, 0, 0, 0, 0, 0, 0, KEY_1});
    EXPECT_EQ(toast, appLocale().text(TextId::UnableToSaveConfiguration).c_str());
    EXPECT_EQ(entry(0).calMin, -2970);
    EXPECT_TRUE(std::filesystem::is_directory(folder.workDir() + "/Calib.jsn/inside"));
}

TEST_F(InputsFormTest, ModelLockKeepsCalibrationFromStarting)
{
    appConfig().modelLockCode = 42;
    auto* form = new InputsForm();
    // Starts as true so that the check fails if the timed call never runs.
    bool calibrating = true;
    harness->at(500, [&] { calibrating = form->calibrating(); });
    run(form, {KEY_1, KEY_5});
    EXPECT_FALSE(calibrating);
}

// With a lock code set, KEY_1 puts the passphrase pad on top of the page, hence two forms at 500
// ms. Esc leaves the pad, the lock stays and the page does not go on to calibrate; the last Esc is
// for the page itself.
TEST_F(InputsFormTest, LockPadLeftWithoutTheCodeRefusesCalibration)
{
    registerSystemMenuForms();
    appConfig().modelLockCode = 42;
    auto* form = new InputsForm();
    int formsWithPad = 0;
    bool calibrating = true;
    harness->at(500, [&] { formsWithPad = harness->manager.formCount(); });
    harness->at(1000, [&] { calibrating = form->calibrating(); });
    run(form, {KEY_1, KEY_ESC, 0, KEY_ESC});
    EXPECT_EQ(formsWithPad, 2) << "the model-lock pad";
    EXPECT_FALSE(calibrating);
    EXPECT_TRUE(appConfig().modelLocked());
}

// Absent controls get no button, so button numbers and entry indexes drift apart: button 10 stands
// for entry 22. The buttons show the empty picture until update reads the values. Buttons 11 and
// 13 belong to switches not set here yet differ, so the picture depends on more than the value.
TEST_F(InputsFormTest, SecondPageShowsTheSwitchPlaces)
{
    entry(22).value = 4000;  // Sm on
    entry(24).value = -4000; // So down
    InputsPage2Form page;
    ASSERT_EQ(page.buttonCount(), 14); // Si, Sj, P9 and P10 are missing
    EXPECT_EQ(page.childCount(), 3);
    EXPECT_STREQ(page.button(0)->label->c_str(), "Sa");
    EXPECT_EQ(page.button(0)->icon, &systemPicture(SystemPicture::SwitchEmpty));
    EXPECT_EQ(page.entryOfButton(10), 22);
    page.update(100);
    EXPECT_EQ(page.button(10)->icon, &systemPicture(SystemPicture::SwitchLeverUp));
    EXPECT_EQ(page.button(11)->icon, &systemPicture(SystemPicture::SwitchLeverFlat));
    EXPECT_EQ(page.button(12)->icon, &systemPicture(SystemPicture::SwitchLower));
    EXPECT_EQ(page.button(13)->icon, &systemPicture(SystemPicture::SwitchMiddle));
}

TEST_F(InputsFormTest, OkOnTheSecondPageClosesBothEscReturns)
{
    registerSystemMenuForms();
    auto* form = new InputsForm();
    int formsOnSecondPage = 0;
    harness->at(500, [&] { formsOnSecondPage = harness->manager.formCount(); });
    run(form, {KEY_3, KEY_ESC, KEY_ENTER, KEY_5});
    EXPECT_EQ(formsOnSecondPage, 2);
    // An end before 2000 ms shows that the forms closed by themselves.
    EXPECT_LT(harness->clock.now, 2000) << "Ok closed both pages";

    form = new InputsForm();
    int formsAfterEsc = 0;
    harness->at(800, [&] { formsAfterEsc = harness->manager.formCount(); });
    // KEY_2 on the second page also goes back, leaving the first page as the one open form.
    run(form, {KEY_3, KEY_2});
    EXPECT_EQ(formsAfterEsc, 1);
}

// Kept outside the fixture because recordSwitchesForm is a plain function without access to it; -1
// means that no setup was opened.
int switchesOpenedFor = -1;
// Takes the place of the switch setup form: it notes the control, marks it absent and returns a
// form with a ready answer. The absent control gives the page a visible reason to rebuild, from 14
// buttons down to 13.
std::unique_ptr<Form> recordSwitchesForm(ControlIndex index)
{
    switchesOpenedFor = index;
    appConfig().controls.controls[switchesOpenedFor].type = PhysicalControl::TypeAbsent;
    return std::make_unique<AnsweringForm>(0);
}

TEST_F(InputsFormTest, PressingASwitchOpensItsSetupAndRebuilds)
{
    FormTable::add(form_key::Switches, recordSwitchesForm);
    auto* page = new InputsPage2Form();
    int buttonsAfter = 0;
    harness->at(1500, [&] { buttonsAfter = page->buttonCount(); });
    // Into the second row, one button to the right, press.
    run(page, {KEY_UP, KEY_ENTER, KEY_UP, KEY_ENTER});
    EXPECT_EQ(switchesOpenedFor, 15) << "Sh";
    EXPECT_EQ(buttonsAfter, 13);
}

TEST_F(InputsFormTest, RegisteredUnderTheirKeys)
{
    registerSystemMenuForms();
    // The cast gives null both for a form of another type and for no form at all, so one check
    // covers both. The local name hides the fixture's scripted inputs.
    std::unique_ptr<Form> inputs(FormTable::create(form_key::Inputs));
    EXPECT_NE(dynamic_cast<InputsForm*>(inputs.get()), nullptr);
    std::unique_ptr<Form> page(FormTable::create(form_key::InputsPage2));
    EXPECT_NE(dynamic_cast<InputsPage2Form*>(page.get()), nullptr);
}

TEST_F(InputsFormTest, LooksRight)
{
    auto* form = new InputsForm();
    // The calibrating screen exists only during the run, so it is painted and compared from a
    // timed call.
    harness->at(900, [&] {
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("inputs_calibrating"));
    });
    run(form, {KEY_1, KEY_5});
    // The values include both ends, -4000 and 4000, and the middle.
    const int16_t values[] = {2000, -1000, 3000, -4000, 4000, 0, -2000, 1000};
    for (int i = 0; i < 8; ++i)
        entry(i).value = values[i];
    InputsForm view;
    paintScreen(view);
    EXPECT_TRUE(matchesGoldenScreen("inputs_view"));
    entry(22).value = 4000;
    entry(24).value = -4000;
    InputsPage2Form page;
    // Without this update the switches would still be painted with the empty picture.
    page.update(100);
    paintScreen(page);
    EXPECT_TRUE(matchesGoldenScreen("inputs_switches"));
}

} // namespace
