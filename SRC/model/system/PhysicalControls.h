#pragma once

#include <cstdint>

class Model;

// One physical control of the transmitter (stick, lever, knob, switch or
// button): its type and options, the last raw input, the calibrated value
// -4000..4000 and its calibration. The same record carries a model's
// per-control options (required pre-flight position, switch thresholds).
class PhysicalControl
{
public:
    enum Type : int32_t
    {
        TypeAbsent = -1,
        TypeNone = 0,
        TypeStick = 1,
        TypeLever = 2,
        TypeTwoPosition = 3,
        TypeThreePosition = 4,
        TypePushButton = 5,
        TypeKnob = 7,
        TypeDefault = 8, // settings only: "the hardware default", never stored
    };

    // Required pre-flight position (flag bits 0-2).
    enum Position : uint8_t
    {
        PositionNone = 0,
        PositionLow = 1,
        PositionHigh = 2,
        PositionMiddle = 3,
    };

    static constexpr uint8_t FlagPositionMask = 0x07;
    static constexpr uint8_t FlagLatching = 0x08;
    // Held state between the thresholds; for a latching button the armed state.
    static constexpr uint8_t FlagSwitchState = 0x10;

    static constexpr int16_t ValueMax = 4000;
    static constexpr int16_t ValueMin = -4000;
    static constexpr int16_t DefaultUpper = 3000;
    static constexpr int16_t DefaultLower = -3000;
    static constexpr int NameSize = 4;

    // The given type with default options, name cleared and the default
    // calibration -4000/4000/0.
    void init(int32_t controlType);

    bool isPresent() const { return type != TypeAbsent; }
    // Sticks, levers and knobs.
    bool isProportional() const
    {
        return type == TypeStick || type == TypeLever || type == TypeKnob;
    }
    // The calibration values; answers the control id.
    int16_t calibration(int16_t& minimum, int16_t& maximum, int16_t& centre) const
    {
        minimum = calMin;
        maximum = calMax;
        centre = calCenter;
        return id;
    }
    uint8_t requiredPosition() const { return flags & FlagPositionMask; }
    bool isLatching() const { return (flags & FlagLatching) != 0; }

    // Present controls only: bits 0-2 = position, bit 3 = latching.
    void setOptions(uint8_t position, bool latching);
    void setSwitchThresholds(int16_t upperThreshold, int16_t lowerThreshold);
    // Thresholds 3000/-3000, option bits cleared and the switch state set.
    void resetSwitchThresholds();
    void setCalibration(int16_t minimum, int16_t maximum, int16_t centre);

    // Stores the raw input and computes the value by type and calibration.
    // In pre-flight mode a control out of its required position is forced to
    // the safe value and false is returned (never for a latching button).
    // An absent control does nothing and returns true.
    bool update(int16_t rawInput, bool preflightMode);
    // Whether the value is in the required position; sets outOfPosition to
    // the opposite.
    bool preflightOk();
    // The value itself when `raw` is set; otherwise the switch position
    // -4000 / 0 / 4000 taken from the value with a hysteresis of 100 around
    // the thresholds (stored in switchPosition).
    int16_t switchValue(bool raw);

    int16_t id;
    int32_t type;
    uint8_t flags;
    char name[NameSize];
    int16_t upper;
    int16_t lower;
    int16_t switchPosition;
    int16_t rawValue;
    int16_t value;
    uint8_t outOfPosition;
    int16_t calMin;
    int16_t calMax;
    int16_t calCenter;

private:
    int16_t calibratedValue(int32_t raw);
    int16_t safeValue() const;
};

// The 26 physical controls in panel order (the hardware of this
// transmitter), as the settings hold them.
class PhysicalControlTable
{
public:
    static constexpr int Count = 26;
    static constexpr int ProportionalCount = 8; // entries 0..7
    static constexpr int SwitchTypeCount = 18;  // entries 8..25 (Control-T)
    static constexpr uint8_t FlagDefaultTypesApplied = 0x01;

    // The default table.
    PhysicalControlTable();

    PhysicalControl* at(int index)
    {
        return index >= 0 && index < Count ? &controls[index] : nullptr;
    }
    // The entry with that id (> 0) and its index; null and -1 when none.
    PhysicalControl* find(int16_t controlId, int* index);
    // Stores a type: 8 sets the entry's default; an index above 25 or an
    // absent entry changes nothing. Returns the type stored (0 for a bad index).
    int32_t setType(int index, int32_t controlType);
    // Applies the default switch types, once per table.
    void initDefaultTypes();
    void setCalibrationById(int16_t controlId, int16_t minimum, int16_t maximum, int16_t centre);

    // Reads ./Calib.jsn: 0, or 19 when it cannot be parsed (the table's
    // calibration is then unchanged).
    int loadCalibration();
    // Writes the 26 calibrations to ./Calib.jsn: 0, or 18 when it cannot be
    // written (an existing file is then kept).
    int saveCalibration();

    PhysicalControl controls[Count];
    uint8_t leverKnobCount;
    uint8_t laterCount;
    uint8_t tableFlags;
};

// The default type of every switch entry (entries 8..19).
int32_t defaultSwitchType(int switchIndex);

// Samples the 26 raw inputs from the host window, updates every control and
// feeds the emulated accelerometer and gyroscope. True when some control
// blocked (out of its pre-flight position in pre-flight mode).
bool sampleInputs(PhysicalControlTable& table, bool preflightMode);

// Publishes the types of the entries behind the desktop window's switch
// widgets (8..17) in the bridge's firmware view; once per firmware tick.
void publishSwitchTypes(const PhysicalControlTable& table);

// The pre-flight check of a tick: samples the inputs (in pre-flight mode
// while the model is loaded or starting) and sets or clears the model's
// pre-flight-pending flag; an assigned Autotrim switch that is on also sets
// it. While pending with an empty out-of-position mask, the toast
// TextId::CheckPreFlightPosition is shown for 1 s. Returns whether the check is pending (the caller
// then clears the status monitor's start marker).
bool checkPreflight(Model& model, PhysicalControlTable& table);

// The emulated motion sensors, fed by sampleInputs (x, y, z).
extern int16_t accelValue[3];
extern int16_t gyroValue[3];

// The switch ids (18, panel order, 0 where missing) of the hardware a model
// was made on, by its layout version; null for an unknown version. *reversed
// receives the mask of reversed switch ids (bit = id).
const int16_t* switchLayout(int32_t version, uint32_t* reversed);
