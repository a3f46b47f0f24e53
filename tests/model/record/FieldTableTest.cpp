/*
 * Checks that the tables describing record fields agree with the records themselves: defaults
 * match a freshly constructed record, keys do not repeat within a table, a bit field writes only
 * its own bits, and a clear keeps or resets a field according to its kind. The tables over Model
 * share one element type and run in a loop through modelTables; the other records differ in type,
 * so template helpers take them one call at a time. Each test builds its own records after the
 * fixture has initialised the firmware heap.
 */
#include "model/record/AccelFields.h"
#include "model/record/CommandFields.h"
#include "model/record/DisplayedFields.h"
#include "model/record/FlightModeFields.h"
#include "model/record/FunctionFields.h"
#include "model/record/LogicFields.h"
#include "model/record/LuaControlFields.h"
#include "model/record/MixFields.h"
#include "model/record/ModelFields.h"
#include "model/record/ServoFields.h"
#include "model/record/SnapRollFields.h"
#include "model/record/SoundFields.h"
#include "model/record/TelemetryFields.h"
#include "model/record/TimerFields.h"
#include "model/record/VoiceFields.h"
#include "model/system/ConfigFields.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <span>
#include <string>

namespace {

// A screen's lookup: checked by the compiler, a wrong key does not build.
static_assert(fieldRange(HeliFields, "Servo-Angle").low == 30);
static_assert(fieldRange(HeliFields, "Servo-Angle").high == 150);
// The key has to match the table's text letter for letter, so changing the spelling here alone
// would stop the build.
static_assert(fieldRange(CommonFields, "Throtle-Cut-Value").low == -8000);

// The span views a table without copying it, so the table has to outlive the entry. The name
// serves only to tell the tables apart in failure messages.
struct NamedTable
{
    const char* name;
    std::span<const Field<Model>> fields;
};

// Both the defaults test and the key test walk this list, so a new table over Model needs just one
// entry here to be covered by the two.
const NamedTable modelTables[] = {
    {"Global", GlobalFields}, {"Common", CommonFields}, {"Aero", AeroFields},
    {"Heli", HeliFields},     {"Copter", CopterFields}, {"General", GeneralFields},
};

class FieldTableTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test body, so the heap is initialised before a test
    // creates its records.
    void SetUp() override { initFirmwareHeap(); }
};

// The constructor and the table each state a default of their own, and a change to just one of
// them fails here.
TEST_F(FieldTableTest, TheDefaultsOfTheTablesAreThoseOfANewModel)
{
    auto model = std::make_unique<Model>();
    for (const NamedTable& table : modelTables) {
        for (const FieldSpec& field : table.fields) {
            // EXPECT rather than ASSERT lets the loop go on, so one run lists all the fields that
            // are off.
            EXPECT_TRUE(fieldAtDefault(field, model.get())) << table.name << " " << field.key;
        }
    }
}

// Record cannot be deduced from the arguments, so each call names it and has to pair it with the
// right table; the table's type is deduced.
template <typename Record, typename Table>
void expectConstructedDefaults(const char* name, const Table& table)
{
    // A const object without an initialiser compiles only if its type has a default constructor of
    // its own or initialises its members, so a record that leaves plain members unset is refused
    // by the compiler.
    const Record record;
    for (const FieldSpec& field : table) {
        EXPECT_TRUE(fieldAtDefault(field, &record)) << name << " " << field.key;
    }
}

TEST_F(FieldTableTest, TheDefaultsOfTheRecordTablesAreThoseOfTheirConstructors)
{
    expectConstructedDefaults<ModelServo>("Servo", ServoFields);
    expectConstructedDefaults<VoiceSettings>("Voice", VoiceSettingsFields);
    expectConstructedDefaults<VarioSetting>("Vario setting", VarioSettingFields);
    expectConstructedDefaults<Vario>("Vario", VarioFields);
    expectConstructedDefaults<AudioPlayerSettings>("Audioplay", AudioPlayerFields);
    expectConstructedDefaults<VoiceRecSettings>("VoiceRec", VoiceRecFields);
    // FlightMode is described by four tables, each compared with the same default-constructed
    // record.
    expectConstructedDefaults<FlightMode>("Fl-Mode", FlightModeFields);
    expectConstructedDefaults<FlightMode>("Fl-Mode aero", AeroFlightModeFields);
    expectConstructedDefaults<FlightMode>("Fl-Mode heli", HeliFlightModeFields);
    expectConstructedDefaults<FlightMode>("Fl-Mode copter", CopterFlightModeFields);
    expectConstructedDefaults<DigitalTrim>("DigiTrim", DigitalTrimFields);
    expectConstructedDefaults<LogicSwitch>("Log-Sw", LogicSwitchFields);
    expectConstructedDefaults<Sequencer>("Seq", SequencerFields);
    expectConstructedDefaults<ModelFunction>("Function", FunctionFields);
    expectConstructedDefaults<FunctionSpec>("Function-Spec", FunctionSpecFields);
    expectConstructedDefaults<FunctionMix>("Mix", MixFields);
    expectConstructedDefaults<Timer>("Timer", TimerFields);
    expectConstructedDefaults<Telemetry>("Telem-Dx", TelemetryFields);
    expectConstructedDefaults<AlarmSound>("Alarm", AlarmFields);
    expectConstructedDefaults<EventSound>("Event-Sounds", EventSoundFields);
    expectConstructedDefaults<TelemetryControl>("Tel-Ctrl", TelemetryControlFields);
    expectConstructedDefaults<TimerTelemList>("Telemetry", DisplayedItemFields);
    expectConstructedDefaults<Command>("Command", CommandFields);
    expectConstructedDefaults<FreeMix>("Mixes-Main", FreeMixFields);
    expectConstructedDefaults<SoundOfControl>("CtrlSound", ControlSoundFields);
    expectConstructedDefaults<ServoTelemetryItem>("UlvoData", ServoTelemetryFields);
    expectConstructedDefaults<LuaControl>("Lua-Ctrl", LuaControlFields);
    expectConstructedDefaults<VoiceTelemetry>("Telem-Voice", VoiceOutputFields);
    expectConstructedDefaults<AccelerometerSettings>("Accel", AccelFields);
    expectConstructedDefaults<SnapRoll>("SnapRoll", SnapRollFields);
}

// Compares each pair of keys once, so 4 keys give 3 + 2 + 1 = 6 comparisons. std::begin and
// std::end let it accept built-in arrays as well as spans.
template <typename Table> void expectUniqueKeys(const char* name, const Table& table)
{
    for (auto first = std::begin(table); first != std::end(table); ++first) {
        // Starting one past first keeps a key from being compared with itself.
        for (auto second = first + 1; second != std::end(table); ++second) {
            // Compares the text: two equal keys may sit at different addresses, which a pointer
            // comparison would let pass.
            EXPECT_STRNE(first->key, second->key) << name;
        }
    }
}

TEST_F(FieldTableTest, NoTableNamesAKeyTwice)
{
    // Each table is checked by itself, so the same key may appear in two different tables.
    for (const NamedTable& table : modelTables) {
        expectUniqueKeys(table.name, table.fields);
    }
    expectUniqueKeys("Servo", ServoFields);
    expectUniqueKeys("Voice", VoiceSettingsFields);
    expectUniqueKeys("Vario setting", VarioSettingFields);
    expectUniqueKeys("Vario", VarioFields);
    expectUniqueKeys("Audioplay", AudioPlayerFields);
    expectUniqueKeys("VoiceRec", VoiceRecFields);
    expectUniqueKeys("Fl-Mode", FlightModeFields);
    expectUniqueKeys("DigiTrim", DigitalTrimFields);
    expectUniqueKeys("Log-Sw", LogicSwitchFields);
    expectUniqueKeys("Seq", SequencerFields);
    expectUniqueKeys("Function", FunctionFields);
    expectUniqueKeys("Function-Spec", FunctionSpecFields);
    expectUniqueKeys("Mix", MixFields);
    expectUniqueKeys("Timer", TimerFields);
    expectUniqueKeys("Telem-Dx", TelemetryFields);
    expectUniqueKeys("Alarm", AlarmFields);
    expectUniqueKeys("Event-Sounds", EventSoundFields);
    expectUniqueKeys("Tel-Ctrl", TelemetryControlFields);
    expectUniqueKeys("Telemetry", DisplayedItemFields);
    expectUniqueKeys("Command", CommandFields);
    expectUniqueKeys("Mixes-Main", FreeMixFields);
    expectUniqueKeys("CtrlSound", ControlSoundFields);
    expectUniqueKeys("UlvoData", ServoTelemetryFields);
    expectUniqueKeys("Lua-Ctrl", LuaControlFields);
    expectUniqueKeys("Telem-Voice", VoiceOutputFields);
    expectUniqueKeys("Accel", AccelFields);
    expectUniqueKeys("SnapRoll", SnapRollFields);
    expectUniqueKeys("Config", ConfigFields);
}

// A value in some bits of a word leaves the other bits alone.
TEST_F(FieldTableTest, BitFieldsChangeOnlyTheirBits)
{
    // before and after are the whole byte; readBack is separate from value because a field may
    // read back something other than what was written.
    struct Case
    {
        const char* key;
        uint8_t before;
        int32_t value;
        uint8_t after;
        int32_t readBack;
    };
    // Dbl-Mode occupies the low two bits: writing 3 into 0xFC gives 0xFF, and writing 1 into 0xFF
    // gives 0xFD. For 24ch any non-zero value sets the single flag, so 5 reads back as 1. The
    // starting bytes cover neighbouring bits that are set and ones that are clear.
    const Case cases[] = {
        {"Dbl-Mode", 0xFC, 3, 0xFF, 3},
        {"Dbl-Mode", 0xFF, 1, 0xFD, 1},
        {"24ch", 0x00, 5, Model::Channel24, 1},
        {"24ch", 0xFF, 0, static_cast<uint8_t>(~Model::Channel24), 0},
    };
    auto model = std::make_unique<Model>();
    for (const Case& c : cases) {
        const FieldSpec& field = findField(CommonFields, c.key);
        model->channelOptions = c.before;
        setFieldValue(field, model.get(), c.value);
        // Comparing the full byte is what exposes a write that spills into a neighbouring field.
        EXPECT_EQ(model->channelOptions, c.after) << c.key << " " << c.value;
        EXPECT_EQ(fieldValue(field, model.get()), c.readBack) << c.key << " " << c.value;
    }
}

TEST_F(FieldTableTest, AClearKeepsWhatItsKindKeeps)
{
    auto model = std::make_unique<Model>();
    model->name = "Glider";
    model->description = "Two metres";
    model->markerSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    // 90 lies inside the permitted 30 to 150 but is not the default of 120, so the reset is
    // visible.
    model->servoAngle = 90;
    // With false as the last argument a clear resets plain numbers but keeps names and assigned
    // switches: the angle returns to 120 while "Glider" and the marker switch stay.
    for (const Field<Model>& field : GlobalFields) {
        clearField(field, model.get(), false);
    }
    for (const Field<Model>& field : CommonFields) {
        clearField(field, model.get(), false);
    }
    for (const Field<Model>& field : HeliFields) {
        clearField(field, model.get(), false);
    }
    EXPECT_STREQ(model->name.c_str(), "Glider");
    EXPECT_TRUE(model->markerSwitch.isAssigned());
    EXPECT_EQ(model->servoAngle, 120);

    // With true the name and the switch go as well, yet the description survives even this.
    clearFields(GlobalFields, *model, true);
    clearFields(CommonFields, *model, true);
    EXPECT_STREQ(model->name.c_str(), "");
    EXPECT_FALSE(model->markerSwitch.isAssigned());
    EXPECT_STREQ(model->description.c_str(), "Two metres");
}

// A full clear rebuilds a telemetry control from its defaults but keeps its
// content: the label and the switch.
TEST_F(FieldTableTest, AFullClearKeepsTheContentOfTelemetryControls)
{
    auto model = std::make_unique<Model>();
    // The reference is taken before the clear and read after it, so the control has to be rebuilt
    // in place in the model's array.
    TelemetryControl& control = model->telemetryControls[2];
    control.label = "Fuel";
    control.enableSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    control.sensorId = 77;
    control.flags = TelemetryControl::FlagEnabled;
    model->clear(true);
    EXPECT_STREQ(control.label.c_str(), "Fuel");
    EXPECT_TRUE(control.enableSwitch.isAssigned());
    EXPECT_EQ(control.sensorId, 0u);
    EXPECT_EQ(control.flags, 0);
    // The short label follows the position: index 2 gives Mx3. A rebuild that forgot the index
    // would give Mx1.
    EXPECT_STREQ(control.shortLabel, "Mx3");
}

// An array with a default per element is cleared to those defaults.
TEST_F(FieldTableTest, AClearRestoresTheDefaultOfEachElement)
{
    SnapRoll snap;
    for (int i = 0; i < SnapRoll::Directions; ++i) {
        snap.aileron[i] = 7;
        snap.rudder[i] = -7;
    }
    clearFields(SnapRollFields, snap, true);
    // Expected values come from a fresh record instead of literals, so the test follows a change
    // of the defaults. Writing one default to the whole array would fail at each element whose
    // default differs.
    const SnapRoll fresh;
    for (int i = 0; i < SnapRoll::Directions; ++i) {
        EXPECT_EQ(snap.aileron[i], fresh.aileron[i]) << i;
        EXPECT_EQ(snap.rudder[i], fresh.rudder[i]) << i;
    }
}

} // namespace
