#pragma once

#include "model/record/AlarmSound.h"
#include "model/record/FieldTable.h"
#include "model/record/Telemetry.h"

#include <cstdint>

// The field tables of one "Telem-Dx" element of "Telem-Detect" (after
// "Type", "ID" and "Param", which name the sensor) and of one "Alarm"
// element (after "Type") of the model file, in the order the file writes
// their members. The defaults are those of the records' constructors
// (checked against the tables by the tests).

// --- Hand-written members (model/files/ModelFileAlarms.cpp) ---
namespace telemetry_fields {

// "SType": a value outside 0..4 leaves the sensor type unchanged.
void readSensorType(AlarmSound& alarm, JsonObject* element);
int writeSensorType(JsonDoc& writer, const AlarmSound& alarm);

constexpr int32_t MaxPriority = 2;
constexpr int32_t MaxDecimals = 10;
constexpr int32_t MaxSensorType = 4;
constexpr int32_t MaxRepeat = 2;

} // namespace telemetry_fields

inline constexpr Field<Telemetry> TelemetryFields[] = {
    bitField<&Telemetry::flags>("Saving", Telemetry::FlagLog, true),
    bitField<&Telemetry::flags>("Rep", Telemetry::FlagRepeatAnnouncement, false),
    bitField<&Telemetry::flags>("Trig", Telemetry::FlagAnnounceOnTrigger, false),
    intField<&Telemetry::priority>("Prio", 0, telemetry_fields::MaxPriority, 0),
    intField<&Telemetry::decimals>("Decimal", 0, telemetry_fields::MaxDecimals, 0),
    cutCharsField<&Telemetry::label>("Label"),
    cutCharsField<&Telemetry::unit>("Unit"),
    rawField<&Telemetry::unitIndex>("UnitIDX", 0),
    rawField<&Telemetry::dataType>("DataType", 0),
};

inline constexpr Field<AlarmSound> AlarmFields[] = {
    bitField<&AlarmSound::state>("Active", AlarmSound::StateActive, false),
    switchField<&AlarmSound::alarmSwitch>("Switch"),
    bitField<&AlarmSound::setup>("Var-Greater", AlarmSound::SetupGreater, false),
    intField<&AlarmSound::decimals>("Decimals", 0, telemetry_fields::MaxDecimals, 0),
    charsField<&AlarmSound::file>("File"),
    rawField<&AlarmSound::sensorId>("Sensor-ID", 0),
    rawField<&AlarmSound::sensorParam>("Sensor-Param", 0),
    customField<telemetry_fields::readSensorType, telemetry_fields::writeSensorType>(
        "SType", {0, telemetry_fields::MaxSensorType}),
    bitsField<&AlarmSound::setup>("Repeat", AlarmSound::SetupRepeatMask, 0,
                                  telemetry_fields::MaxRepeat, 1),
    bitField<&AlarmSound::state>("Voice", AlarmSound::StateVoice, false),
    bitField<&AlarmSound::setup>("Thro-Idle", AlarmSound::SetupThrottleIdle, false),
    rawField<&AlarmSound::threshold>("Value", 0),
    rawField<&AlarmSound::vibration>("Vibr", 0),
    bitField<&AlarmSound::state>("Prefl", AlarmSound::StatePreflight, false),
};
