#pragma once

#include "platform/FileLayer.h"

#include <cstdint>

// Telemetry items of the model. The operations of the Telemetry record and
// its TelemetryRuntime and the Model's item operations (telemetry,
// findTelemetry, telemetryRuntime, addTelemetry, removeTelemetry,
// sortTelemetry, telemetryValue, builtinTelemetry, collectSensors,
// resetTelemetryValues, clearTelemetryFlags, isLogging, stopTelemetryLog)
// are implemented in TelemetryItems.cpp.

// The built-in sensor that stands for the 16 servo-telemetry entries
// (parameters 1..16); sensor ids below 100 are reserved for built-in sensors.
inline constexpr uint32_t ServoTelemetrySensorId = 14;
inline constexpr uint32_t BuiltinSensorIdLimit = 100;

// Meters in feet: meters × 3.2808, the remainder above one half rounded up
// (exactly one half is not), negative values truncated toward zero; limited
// to the 32-bit range.
int32_t metersToFeet(int32_t meters);

// The telemetry log file the logger writes (firmware thread only). Until the
// logger opens one, no file is open.
struct TelemetryLogFile
{
    bool open = false;
    FileHandle handle = nullptr;
};
TelemetryLogFile& telemetryLogFile();
