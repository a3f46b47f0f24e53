/*
 * Covers the way from a raw input to the value of a stick, lever, knob, switch or button. The
 * first tests drive single PhysicalControl objects through init, calibration and update, where
 * earlier inputs can matter because switches and buttons keep state. The next ones look at the
 * control table with its default types, and at sampleInputs, which pulls host inputs into the
 * table and the sensor arrays. The last ones cover the switch layouts by version and the
 * pre-flight check that holds a model back while it is starting. Host inputs and the toast
 * receiver are installed through global setters, so the helpers here put them back to null when
 * done.
 */
#include "model/system/PhysicalControls.h"
#include "model/record/Model.h"
#include "model/system/UiNotifier.h"
#include "platform/HostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Calibration comes after init because the type decides whether the setter has any effect: an
// absent control ignores it. The defaults give the full range of -4000 to 4000 around 0.
PhysicalControl makeControl(int32_t type, int16_t minimum = -4000, int16_t maximum = 4000,
                            int16_t centre = 0)
{
    PhysicalControl control;
    control.init(type);
    control.setCalibration(minimum, maximum, centre);
    return control;
}

// Feeds the readings in order outside pre-flight mode and returns the last value. The control is
// taken by reference, so its state carries over from one call to the next.
int16_t valueAfter(PhysicalControl& control, std::initializer_list<int16_t> raws)
{
    for (int16_t raw : raws) {
        control.update(raw, false);
    }
    return control.value;
}

// Host inputs from an array.
class ArrayInputs : public HostInputs
{
public:
    // Indices outside the 26 inputs read as 0 instead of running past the array.
    int inputValue(int index) override { return index >= 0 && index < 26 ? values[index] : 0; }
    int values[26] = {};
};

class InstalledInputs : public ::testing::Test
{
protected:
    void SetUp() override { setHostInputs(&inputs); }
    // The installed pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { setHostInputs(nullptr); }
    ArrayInputs inputs;
};

// Keeps the toasts shown.
class ToastLog : public UiNotifier
{
public:
    // Registers itself for its own lifetime, so a test only has to declare one. A second live
    // instance would take over the toasts, and its end would leave the first without any.
    ToastLog() { setUiNotifier(this); }
    ~ToastLog() override { setUiNotifier(nullptr); }
    void showToastText(const char* text, int seconds) override
    {
        toasts.push_back(std::string(text) + "/" + std::to_string(seconds));
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}
    std::vector<std::string> toasts;
};

} // namespace

TEST(PhysicalControlTest, ProportionalValuesFollowTheCalibration)
{
    struct Case
    {
        int32_t type;
        int16_t minimum, maximum, centre, raw, expected;
    };
    // Each side of the centre is scaled to 4000 on its own: lever 631 lies 143 above 488, half of
    // the 286 up to 774, which gives 2000. Knobs first lose a dead zone of 400, so 695 gives (695
    // - 400) / (990 - 400) = 0.5, again 2000. Readings beyond the calibration are limited to -4000
    // and 4000, and a side without any width gives 0.
    const Case cases[] = {
        {PhysicalControl::TypeStick, -4056, 4056, 0, 2028, 2000},
        {PhysicalControl::TypeStick, -4056, 4056, 0, -5000, -4000},
        {PhysicalControl::TypeStick, -4056, 4056, 0, 5000, 4000},
        {PhysicalControl::TypeStick, -4056, 4056, 0, -2028, -2000},
        {PhysicalControl::TypeLever, 202, 774, 488, 631, 2000},
        {PhysicalControl::TypeLever, 202, 774, 488, 345, -2000},
        {PhysicalControl::TypeLever, -100, 100, 100, 100, 0}, // max equals centre
        {PhysicalControl::TypeKnob, -990, 990, 0, -400, 0},
        {PhysicalControl::TypeKnob, -990, 990, 0, 400, 0},
        {PhysicalControl::TypeKnob, -990, 990, 0, -695, -2000},
        {PhysicalControl::TypeKnob, -990, 990, 0, 695, 2000},
        {PhysicalControl::TypeKnob, -990, 990, 0, -2000, -4000},
        {PhysicalControl::TypeThreePosition, -4000, 4000, 0, 3001, 4000},
        {PhysicalControl::TypeThreePosition, -4000, 4000, 0, 3000, 0},
        {PhysicalControl::TypeThreePosition, -4000, 4000, 0, -3001, -4000},
        {PhysicalControl::TypeNone, -4000, 4000, 0, 3500, 0},
    };
    for (const Case& c : cases) {
        PhysicalControl control = makeControl(c.type, c.minimum, c.maximum, c.centre);
        // Outside pre-flight mode no position is demanded, so update reports true whatever the
        // reading.
        EXPECT_TRUE(control.update(c.raw, false));
        EXPECT_EQ(control.value, c.expected) << "type " << c.type << " raw " << c.raw;
        EXPECT_EQ(control.rawValue, c.raw);
        int16_t minimum = 0, maximum = 0, centre = 0;
        control.id = 17;
        // The limits come back through the three references while the return value is the
        // control's id.
        EXPECT_EQ(control.calibration(minimum, maximum, centre), 17);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(control.isProportional(), c.type == PhysicalControl::TypeStick ||
                                                c.type == PhysicalControl::TypeLever ||
                                                c.type == PhysicalControl::TypeKnob);
    }
    for (int32_t type : {0, 3, 4, 5, 8})
        EXPECT_FALSE(makeControl(type, -4000, 4000, 0).isProportional()) << type;
}

TEST(PhysicalControlTest, TwoPositionSwitchKeepsItsStateBetweenTheThresholds)
{
    PhysicalControl control = makeControl(PhysicalControl::TypeTwoPosition);
    EXPECT_EQ(control.value, -4000);
    EXPECT_EQ(valueAfter(control, {3001}), 4000);
    // A reading of 0 lies between the thresholds and keeps the last state, so the same input gives
    // 4000 here and -4000 two lines further down.
    EXPECT_EQ(valueAfter(control, {0}), 4000);
    EXPECT_EQ(valueAfter(control, {-3001}), -4000);
    EXPECT_EQ(valueAfter(control, {0}), -4000);
}

TEST(PhysicalControlTest, PushButtons)
{
    // A press registers above 3000 and a release below 2500. In between, as at 2700, the previous
    // result stands, so a noisy contact does not flicker.
    PhysicalControl button = makeControl(PhysicalControl::TypePushButton);
    EXPECT_EQ(valueAfter(button, {3001}), 4000);
    EXPECT_EQ(valueAfter(button, {2700}), 4000); // keeps the last result
    EXPECT_EQ(valueAfter(button, {2499}), -4000);
    EXPECT_EQ(valueAfter(button, {2700}), -4000);

    PhysicalControl latching = makeControl(PhysicalControl::TypePushButton);
    // A latching button changes on the press and ignores the release, so it takes two presses to
    // come back to -4000.
    latching.setOptions(PhysicalControl::PositionNone, true);
    EXPECT_EQ(valueAfter(latching, {4000}), 4000);
    EXPECT_EQ(valueAfter(latching, {0}), 4000);
    EXPECT_EQ(valueAfter(latching, {4000}), -4000);
    EXPECT_EQ(valueAfter(latching, {0}), -4000);
    EXPECT_EQ(valueAfter(latching, {4000, 4000}), 4000); // held: flips once
}

TEST(PhysicalControlTest, PreflightForcesTheSafeValueAndBlocks)
{
    PhysicalControl throttle = makeControl(PhysicalControl::TypeStick);
    throttle.setOptions(PhysicalControl::PositionLow, false);
    // The stick is centred although low is required: update answers false and the value is held at
    // -4000, not at the 0 that was read.
    EXPECT_FALSE(throttle.update(0, true));
    EXPECT_EQ(throttle.value, -4000);
    EXPECT_EQ(throttle.outOfPosition, 1);
    EXPECT_TRUE(throttle.update(-4000, true));
    EXPECT_EQ(throttle.outOfPosition, 0);
    // The low requirement is still set, but without pre-flight mode the reading passes straight
    // through.
    EXPECT_TRUE(throttle.update(0, false)); // not in pre-flight mode
    EXPECT_EQ(throttle.value, 0);

    struct Case
    {
        int32_t type;
        uint8_t position;
        int16_t raw;
        int16_t safe;
    };
    // The value is forced to the required position: 4000 for high and 0 for the middle. A
    // two-position switch has no middle, so there the forced value is -4000.
    const Case cases[] = {
        {PhysicalControl::TypeStick, PhysicalControl::PositionHigh, 0, 4000},
        {PhysicalControl::TypeThreePosition, PhysicalControl::PositionMiddle, 4000, 0},
        {PhysicalControl::TypeTwoPosition, PhysicalControl::PositionMiddle, 4000, -4000},
    };
    for (const Case& c : cases) {
        PhysicalControl control = makeControl(c.type);
        control.setOptions(c.position, false);
        EXPECT_FALSE(control.update(c.raw, true));
        EXPECT_EQ(control.value, c.safe);
    }

    PhysicalControl latching = makeControl(PhysicalControl::TypePushButton);
    latching.setOptions(PhysicalControl::PositionHigh, true);
    // A latching button simply takes on the required state, since its resting contact says nothing
    // about that state.
    EXPECT_TRUE(latching.update(0, true)); // never blocks
    EXPECT_EQ(latching.value, 4000);
}

TEST(PhysicalControlTest, AbsentControlIgnoresInputAndSetters)
{
    PhysicalControl control = makeControl(PhysicalControl::TypeAbsent);
    // An absent control answers true even in pre-flight mode, so it cannot hold up a start.
    EXPECT_TRUE(control.update(1234, true));
    EXPECT_EQ(control.rawValue, 0);
    // Both setters leave the values from init in place: -4000 for the minimum and 3000 for the
    // upper threshold.
    control.setCalibration(1, 2, 3);
    control.setSwitchThresholds(10, -10);
    EXPECT_EQ(control.calMin, -4000);
    EXPECT_EQ(control.upper, 3000);
}

TEST(PhysicalControlTest, SwitchValueHasHysteresisAroundTheThresholds)
{
    PhysicalControl control = makeControl(PhysicalControl::TypeStick);
    // The order matters, as each result depends on the one before. With thresholds at 3000 and a
    // margin of 100, 3101 switches on, 2950 stays on and 2899 switches off. Coming from 0, -2950
    // is not yet enough, while after -3101 the value -2900 still counts as low.
    const struct
    {
        int16_t value;
        int16_t expected;
    } steps[] = {{3101, 4000},   {2950, 4000},   {2899, 0}, {-2950, 0},
                 {-3101, -4000}, {-2900, -4000}, {0, 0}};
    for (const auto& step : steps) {
        control.value = step.value;
        EXPECT_EQ(control.switchValue(false), step.expected) << step.value;
        // With true the plain value comes back, and the call leaves the switch state alone, or the
        // next step would start from the wrong one.
        EXPECT_EQ(control.switchValue(true), step.value);
    }
}

TEST(PhysicalControlTableTest, DefaultTable)
{
    PhysicalControlTable table;
    const struct
    {
        int index;
        const char* name;
        int32_t type;
        int16_t value;
    } rows[] = {{0, "P1", 1, 0},      {2, "P4", 1, 0},   {4, "P5", 7, 0},  {7, "P8", 2, 0},
                {8, "Sa", 0, 0},      {16, "Si", -1, 0}, {19, "Sl", 0, 0}, {20, "P9", -1, 0},
                {22, "Sm", 3, -4000}, {25, "Sp", 4, 0}};
    for (const auto& row : rows) {
        const PhysicalControl& control = table.controls[row.index];
        // Ids count from 1 and table indices from 0, which is why id 12 is found at index 11
        // below.
        EXPECT_EQ(control.id, row.index + 1);
        EXPECT_STREQ(control.name, row.name);
        EXPECT_EQ(control.type, row.type) << row.name;
        EXPECT_EQ(control.value, row.value) << row.name;
        EXPECT_EQ(control.flags, PhysicalControl::FlagSwitchState);
    }
    EXPECT_EQ(table.leverKnobCount, 4);
    EXPECT_EQ(table.laterCount, 18);
    int index = 0;
    EXPECT_EQ(table.find(12, &index), &table.controls[11]);
    EXPECT_EQ(index, 11);
    // Id 0 belongs to no control; the lookup then returns null and also sets the index to -1, so a
    // stale index cannot be mistaken for a hit.
    EXPECT_EQ(table.find(0, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(PhysicalControlTableTest, DefaultTypesAndSetType)
{
    PhysicalControlTable table;
    // Turns present switches of type 0 into type 4 and leaves controls that already have a type,
    // or are absent, as they are.
    table.initDefaultTypes();
    EXPECT_EQ(table.controls[8].type, 4);
    EXPECT_EQ(table.controls[16].type, -1); // absent stays absent
    EXPECT_EQ(table.controls[19].type, 4);
    EXPECT_EQ(table.controls[6].type, 2);
    // A later choice must survive a second call, otherwise the defaults would overwrite it.
    table.controls[8].type = 3;
    table.initDefaultTypes(); // only once
    EXPECT_EQ(table.controls[8].type, 3);

    // Type 8 is not accepted and falls back to a default that depends on the index, such as 1 at
    // index 0 or 4 at index 8. An absent control stays at -1 whatever is asked, and index 26, just
    // past the table, answers 0.
    const struct
    {
        int index;
        int32_t type;
        int32_t stored;
    } cases[] = {{0, 8, 1},  {4, 8, 7}, {7, 8, 2},   {8, 8, 4},
                 {18, 8, 0}, {8, 5, 5}, {16, 3, -1}, {26, 3, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.setType(c.index, c.type), c.stored) << c.index;
        // The out-of-range case must not be looked up in the array.
        if (c.index < PhysicalControlTable::Count) {
            EXPECT_EQ(table.controls[c.index].type, c.stored);
        }
    }
}

TEST_F(InstalledInputs, SamplingReadsTheHostInputsAndFeedsTheSensors)
{
    PhysicalControlTable table;
    table.controls[3].setOptions(PhysicalControl::PositionLow, false);
    inputs.values[0] = 1000;
    inputs.values[1] = -1000;
    inputs.values[2] = 11;
    inputs.values[3] = 0;
    inputs.values[6] = 33;
    inputs.values[16] = 4000; // absent control
    // The result has the opposite sense to update: true means that a control is out of position,
    // here index 3, which reads 0 while low is required.
    EXPECT_TRUE(sampleInputs(table, true));
    EXPECT_EQ(table.controls[0].value, 1000);
    EXPECT_EQ(table.controls[3].value, -4000);
    EXPECT_EQ(table.controls[16].rawValue, 0);
    const int16_t accel[3] = {1000, -1000, -2000};
    const int16_t gyro[3] = {11, 0, 33};
    // The sensor arrays are filled in the same pass; 11 and 33 arrive unscaled from inputs 2 and
    // 6.
    EXPECT_EQ(std::memcmp(accelValue, accel, sizeof accel), 0);
    EXPECT_EQ(std::memcmp(gyroValue, gyro, sizeof gyro), 0);
    EXPECT_FALSE(sampleInputs(table, false));
    EXPECT_EQ(table.controls[3].value, 0);
}

TEST(HostInputsTest, ReadsZeroWithoutAWindow)
{
    setHostInputs(nullptr);
    EXPECT_EQ(hostInputValue(0), 0);
    PhysicalControlTable table;
    // Gives the control a value other than 0 first, so that the 0 after sampling shows it was
    // really overwritten.
    table.controls[0].update(500, false);
    EXPECT_FALSE(sampleInputs(table, false));
    EXPECT_EQ(table.controls[0].value, 0);
}

TEST(SwitchLayoutTest, KnownAndUnknownVersions)
{
    // Starts at 1 so that the 0 expected below proves the function wrote it.
    uint32_t reversed = 1;
    const int16_t* list = switchLayout(3867, &reversed);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reversed, 0u);
    EXPECT_EQ(list[10], 19);
    EXPECT_EQ(list[12], 0);
    list = switchLayout(3858, &reversed);
    ASSERT_NE(list, nullptr);
    // 0x2C00 has bits 10, 11 and 13 set.
    EXPECT_EQ(reversed, 0x2C00u);
    EXPECT_EQ(list[17], 26);
    list = switchLayout(680, &reversed);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[1], 11);
    EXPECT_EQ(list[10], 0);
    EXPECT_EQ(switchLayout(700, &reversed), nullptr);
}

TEST_F(InstalledInputs, PreflightCheckHoldsAStartingModel)
{
    ToastLog log;
    auto model = std::make_unique<Model>();
    PhysicalControlTable table;
    table.controls[3].setOptions(PhysicalControl::PositionLow, false);

    model->runtime.runState = Model::RunStarting;
    // True means the model is held: the pending flag is set, the control is forced to its low
    // value, and the toast names the problem for one second.
    EXPECT_TRUE(checkPreflight(*model, table));
    EXPECT_NE(model->modelFlags & Model::FlagPreflightPending, 0);
    EXPECT_EQ(table.controls[3].value, -4000);
    EXPECT_EQ(log.toasts, std::vector<std::string>{"Check Pre-Flight position of controls/1"});

    model->preflightMask = 1;
    inputs.values[3] = -4000;
    // The control is now where it should be, yet the hold remains and no second toast appears.
    EXPECT_TRUE(checkPreflight(*model, table)); // stays pending until started
    EXPECT_EQ(log.toasts.size(), 1u);

    model->runtime.runState = Model::RunRunning;
    inputs.values[3] = 0;
    // Once the model runs, the pending flag is cleared and the control follows its input again,
    // although 0 is not the low position it was asked for.
    EXPECT_FALSE(checkPreflight(*model, table));
    EXPECT_EQ(model->modelFlags & Model::FlagPreflightPending, 0);
    EXPECT_EQ(table.controls[3].value, 0);
}
