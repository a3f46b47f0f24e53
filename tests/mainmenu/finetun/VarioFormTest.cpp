/*
 * Operates the vario settings screen against the running model and compares both the visible rows
 * and the stored record with expected values. Some tests build the form on the stack and work its
 * boxes directly; others hand it to the form manager, whose loop runs scheduled actions by harness
 * time until the form closes. The fixture fills the telemetry list and installs the input sources
 * first, because the form takes its sensor list, reading and active setting from them. The last
 * test compares the painted screen with a stored picture.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/VarioForm.h"
#include "model/support/OutputPipelineTestSupport.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <vector>

namespace {

// Sensor ids of the known types 2 (climb rate at parameter 1) and 0.
constexpr uint32_t VarioSensor = 43041;
constexpr uint32_t VoltageSensor = 42308;
// Index into the sources' input array. The matching control id is one higher, which is why
// assignInput gets both numbers below.
constexpr uint8_t SwitchInput = 7;

// The running model with telemetry items of a vario (its device entry, the
// climb rate and a position) and of a voltage sensor.
class VarioFormTest : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        setSwitchSources(&sources);
        addItem(VarioSensor, 0, "Vario", "", 0, 0);
        addItem(VarioSensor, 1, "Climb", "m/s", 2, 0);
        addItem(VarioSensor, 2, "Position", "", 0, Telemetry::TypeGps);
        addItem(VoltageSensor, 1, "Volt", "V", 1, 0);
        // Cleared after the items are in, so that a test that expects 1 afterwards sees what the
        // screen did and not this setup.
        model().modified = 0;
    }
    void TearDown() override
    {
        // The sources are a member of this fixture and die with it, so the global pointer is taken
        // back first.
        setSwitchSources(nullptr);
        FineTuningFixture::TearDown();
    }
    // Appends one telemetry item to the running model; append answers 0 on success. A failed
    // ASSERT leaves just this helper: the test is marked as failed but goes on.
    static void addItem(uint32_t id, uint8_t param, const char* label, const char* unit,
                        uint8_t decimals, uint8_t type)
    {
        Telemetry item;
        item.resetFor(id, param);
        std::strncpy(item.label, label, Telemetry::LabelSize - 1);
        // strncpy fills a short unit up with zeros, but a unit of full length gets no terminator,
        // unlike the label, which is cut one character earlier.
        std::strncpy(item.unit, unit, Telemetry::UnitSize);
        item.decimals = decimals;
        item.dataType = type;
        ASSERT_EQ(model().telemetryItems.append(item), 0);
    }
    static VarioSetting& setting(int index) { return model().vario.setting(index); }
    // Sensor id, parameter, minimum, centre, maximum, dead zones (positive,
    // negative) and decimals of a setting, copied out of the packed record.
    static std::vector<int64_t> stored(int index)
    {
        const VarioSetting& s = setting(index);
        return {s.sensorId, s.sensorParam,      s.minimum,          s.center,
                s.maximum,  s.deadZonePositive, s.deadZoneNegative, s.settingDecimals};
    }
    static std::vector<bool> shownRows(VarioForm& form)
    {
        // The position in the result is the row number, so a test can compare the whole list or
        // pick one entry with the form's row constants.
        std::vector<bool> shown;
        for (int row = 0; row < VarioForm::RowCount; ++row)
            shown.push_back(form.childAt(row)->isVisible());
        return shown;
    }
    static void choose(Selectbox* box, int index)
    {
        // The handler is called by hand, so the form has reacted when choose returns, even without
        // a running loop.
        box->select(index);
        box->notifyHandler();
    }
    // Types a value into a number box. Unlike choose it calls no handler itself; the tests find
    // the new value in the model right after setValue.
    static void enter(Intbox* box, int32_t value)
    {
        box->focus();
        box->setValue(value, false);
    }

    PipelineSources sources{model()};
};

TEST_F(VarioFormTest, SensorModePicksTheClimbRateSensor)
{
    // Made with new because the manager takes ownership at pushForm, while the scheduled actions
    // keep the plain pointer and use it before the form closes.
    auto* form = new VarioForm();
    EXPECT_EQ(shownRows(*form),
              std::vector<bool>({true, false, false, false, false, false, false, false}));
    EXPECT_STREQ(form->f1Legend().c_str(), "-");
    // Choosing the sensor mode makes setting 1 active and shows its switch row, but the range row
    // stays hidden as long as the setting is not enabled.
    harness->at(200, [form] {
        choose(form->modeBox(), Vario::ModeSensor);
        EXPECT_STREQ(form->f1Legend().c_str(), "1)");
        EXPECT_EQ(shownRows(*form)[VarioForm::SwitchRow], true);
        EXPECT_EQ(shownRows(*form)[VarioForm::RangeRow], false) << "setting disabled";
    });
    // Rows 0, 1, 5, 6 and 7 are shown in Lua mode, although the setting is still disabled.
    harness->at(400, [form] {
        choose(form->modeBox(), Vario::ModeLua);
        EXPECT_EQ(shownRows(*form),
                  std::vector<bool>({true, true, false, false, false, true, true, true}));
    });
    press(KEY_5, 600);
    // A fallback that ends the loop if the key does not close the form; the clock check below
    // tells the two cases apart.
    harness->closeEverythingAt(2000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_LT(harness->clock.now, 2000) << "Ok closes";

    EXPECT_EQ(model().vario.varioMode, Vario::ModeLua);
    // The climb rate's range, the item's decimals.
    EXPECT_EQ(stored(0), (std::vector<int64_t>{VarioSensor, 1, -100, 0, 100, 1, -1, 2}));
    EXPECT_EQ(model().modified, 1);
}

TEST_F(VarioFormTest, SensorListLeavesOutDeviceEntriesAndPositions)
{
    VarioForm form;
    // Of the four items, the device entry (parameter 0) and the position (GPS type) drop out, and
    // "..." comes first. Other tests rely on this order when they choose 1 for the climb rate and
    // 2 for the voltage.
    ASSERT_EQ(form.sensorBox()->count, 3);
    EXPECT_STREQ(form.sensorBox()->itemText(0), "...");
    EXPECT_STREQ(form.sensorBox()->itemText(1), "Climb [m/s]");
    EXPECT_STREQ(form.sensorBox()->itemText(2), "Volt [V]");
}

TEST_F(VarioFormTest, WithoutAClimbRateSensorOnlyTheModeChanges)
{
    model().telemetryItems.clear();
    // A sensor is still there, but a voltage is not picked by itself when the mode changes, so the
    // record keeps its initial range of -10 to 10.
    addItem(VoltageSensor, 1, "Volt", "V", 1, 0);
    VarioForm form;
    choose(form.modeBox(), Vario::ModeSensor);
    EXPECT_EQ(model().vario.varioMode, Vario::ModeSensor);
    EXPECT_EQ(stored(0), (std::vector<int64_t>{0, 0, -10, 0, 10, 0, 0, 0})) << "unchanged";
}

TEST_F(VarioFormTest, EnabledShowsTheRowsAndTheRangeStaysOrdered)
{
    model().vario.varioMode = Vario::ModeSensor;
    VarioForm form;
    // The record takes the sensor while the setting is still disabled; its row only appears once
    // the setting is enabled below.
    choose(form.sensorBox(), 1);
    EXPECT_EQ(shownRows(form)[VarioForm::SensorRow], false);
    form.enabledButton()->isChecked = 1;
    form.enabledButton()->notifyHandler();
    // The unary plus makes a temporary copy, since EXPECT_EQ takes its arguments by reference and
    // a member of a packed record cannot be bound that way.
    EXPECT_EQ(+setting(0).enabled, 1);
    EXPECT_EQ(form.enabledButton()->icon, &builtinIcon(BuiltinIcon::Ok));
    EXPECT_EQ(shownRows(form), std::vector<bool>(VarioForm::RowCount, true));

    // The cases build on one another, so their order matters. From -100, 0, 100 a minimum of 30
    // lifts the centre to 30; 150 then lifts centre and maximum too. A maximum of -20 pulls all
    // three down, and a centre of 10 lifts the maximum but leaves the minimum at -20.
    const struct
    {
        Intbox* box;
        int32_t value;
        int32_t minimum;
        int32_t centre;
        int32_t maximum;
    } cases[] = {
        {form.minimumBox(), 30, 30, 30, 100},    {form.minimumBox(), 150, 150, 150, 150},
        {form.maximumBox(), -20, -20, -20, -20}, {form.centreBox(), 10, -20, 10, 10},
        {form.minimumBox(), -50, -50, 10, 10},   {form.centreBox(), -80, -80, -80, 10},
    };
    for (const auto& c : cases) {
        enter(c.box, c.value);
        const std::vector<int64_t> values = stored(0);
        // Entries 2 to 4 of the stored list are minimum, centre and maximum.
        const std::vector<int64_t> range(values.begin() + 2, values.begin() + 5);
        EXPECT_EQ(range, (std::vector<int64_t>{c.minimum, c.centre, c.maximum})) << c.value;
        EXPECT_EQ(form.centreBox()->value, c.centre) << c.value;
    }
    // Entered before the sensor changes: the 5 is still in the record afterwards, while range and
    // decimals are replaced.
    enter(form.deadZoneBox(true), 5);

    // Another sensor: its default range and decimals; the same again keeps
    // the range.
    choose(form.sensorBox(), 2);
    // With one decimal, 32 to 84 reads as 3.2 to 8.4 V, and the centre 58 lies halfway between
    // them.
    EXPECT_EQ(stored(0), (std::vector<int64_t>{VoltageSensor, 1, 32, 58, 84, 5, 0, 1}));
    EXPECT_EQ(form.minimumBox()->decimals(), 1);
    // 90 differs from the default maximum of 84, so a range reset by choosing the same sensor
    // again would show.
    enter(form.maximumBox(), 90);
    choose(form.sensorBox(), 2);
    EXPECT_EQ(stored(0)[4], 90) << "the same sensor keeps the range";
}

TEST_F(VarioFormTest, TheSwitchPicksTheSettingAndTheValueFollowsTheSensor)
{
    Vario& vario = model().vario;
    vario.varioMode = Vario::ModeSensor;
    vario.settingSwitch.assignInput(SwitchInput, SwitchInput + 1, 4000); // on at 4000
    // Each setting gets a wider range than the one before (100, 200 and so on), so the maximum box
    // tells which setting the form shows.
    for (int i = 0; i < Vario::Settings; ++i) {
        VarioSetting& s = setting(i);
        s.enabled = 1;
        s.sensorId = VarioSensor;
        s.sensorParam = 1;
        s.minimum = -100 * (i + 1);
        s.maximum = 100 * (i + 1);
        s.deadZonePositive = 0;
        s.deadZoneNegative = 0;
        s.settingDecimals = 2;
    }
    TelemetryRuntime* climb = &model().telemetryRuntime(*model().findTelemetry(VarioSensor, 1));
    climb->value = 50;
    climb->age = 0;
    // Below the switch threshold of 4000, so the form starts with the first setting.
    sources.input[SwitchInput] = -4000;

    auto* form = new VarioForm();
    harness->at(300, [form] {
        EXPECT_EQ(form->activeSetting(), 0);
        EXPECT_STREQ(form->f1Legend().c_str(), "1)");
        // The bar shows the reading relative to the range: 50 of 100 gives 50, and later -100 of
        // 200 gives -50. The text shows the value itself with two decimals, with a blank in place
        // of the sign when positive.
        EXPECT_EQ(form->valueBar()->value, 50);
        EXPECT_STREQ(form->readingLabel()->text.c_str(), " 0.50m/s");
        EXPECT_EQ(form->maximumBox()->value, 100);
    });
    // Input and reading change 200 ms before the next look, so that the running form can update in
    // between.
    harness->at(400, [this, climb] {
        sources.input[SwitchInput] = 4000;
        climb->value = -100;
    });
    harness->at(600, [form] {
        EXPECT_EQ(form->activeSetting(), 1);
        EXPECT_STREQ(form->f1Legend().c_str(), "2)");
        EXPECT_EQ(form->maximumBox()->value, 200);
        EXPECT_EQ(form->valueBar()->value, -50);
        EXPECT_STREQ(form->readingLabel()->text.c_str(), "-1.00m/s");
    });
    harness->closeEverythingAt(800);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);

    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_EQ(copy->vario.varioMode, Vario::ModeSensor);
    EXPECT_EQ(+copy->vario.setting(1).maximum, 200);
    EXPECT_EQ(+copy->vario.setting(2).sensorId, VarioSensor);
    EXPECT_TRUE(copy->vario.settingSwitch.isAssigned());
}

TEST_F(VarioFormTest, ScreenLooksRight)
{
    Vario& vario = model().vario;
    vario.varioMode = Vario::ModeSensor;
    VarioSetting& s = setting(0);
    s.enabled = 1;
    s.sensorId = VarioSensor;
    s.sensorParam = 1;
    s.minimum = -150;
    s.maximum = 300;
    s.deadZonePositive = 20;
    s.deadZoneNegative = -10;
    s.settingDecimals = 2;
    TelemetryRuntime& climb = model().telemetryRuntime(*model().findTelemetry(VarioSensor, 1));
    climb.value = 170;
    climb.age = 0;
    VarioForm form;
    // No loop runs here, so one update is made by hand before painting.
    form.update(VarioForm::UpdateMs);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("vario"));
}

} // namespace
