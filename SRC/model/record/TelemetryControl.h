#pragma once

// The model's three telemetry tables: the displayed items of the flight
// modes, the servo-telemetry entries and the telemetry controls.

#include "model/record/DisplayedTelemetry.h"
#include "model/record/FixedString.h"
#include "model/record/ServoTelemetry.h"
#include "model/record/SwitchItem.h"

#include <cstdint>

// Settings of a proportional telemetry control.
#pragma pack(push, 1)
struct TelemetryProportional
{
    static constexpr uint8_t MaxSmoothing = 10;

    int32_t lowerValue;  // gives -4000
    int32_t middleValue; // gives 0
    int32_t upperValue;  // gives +4000
    uint8_t smoothing;   // 0..10
};
#pragma pack(pop)

// Settings of a two-state telemetry control.
#pragma pack(push, 1)
struct TelemetryTwoState
{
    static constexpr uint8_t MaxDelay = 250;
    static constexpr int32_t MaxCompareMode = 2;

    uint8_t delay;       // tenths of a second, 0..250
    int32_t compareMode; // 0..2
    int32_t threshold;
    int32_t hysteresis;
};
#pragma pack(pop)

// The working values of one telemetry control, kept by its tick
// (ModelRuntime::telemetryControls, parallel to Model::telemetryControls).
struct TelemetryControlRuntime
{
    int16_t output = 0;     // -4000..4000
    int16_t delayTimer = 0; // ms the two-state output has been on
};

// One of the 16 telemetry controls: turns a sensor value into a control
// value. Holds a String, so it keeps natural alignment.
class TelemetryControl
{
public:
    static constexpr int Count = 16;

    enum Flag : uint8_t
    {
        FlagEnabled = 0x01,
        FlagProportional = 0x02,
    };

    // Defaults, with the short label "Mx1".."Mx9", "M10".."M16" for the
    // position 0..15.
    explicit TelemetryControl(int position = 0);

    uint32_t sensorId = 0;
    uint8_t param = 0;
    uint8_t decimals = 0;
    char shortLabel[4];
    FixedString<31> label;
    SwitchItem enableSwitch{false, false};
    int8_t defaultValue = 0; // percent
    uint8_t flags = 0;
    // The larger member first, so that {} clears every byte.
    union {
        TelemetryTwoState twoState;
        TelemetryProportional proportional;
    } data = {};
};
