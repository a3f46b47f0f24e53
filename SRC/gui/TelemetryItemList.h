#pragma once

#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;
struct TimerTelemList;

// What buildTelemetryItemList lists, as flag bits.
namespace TelemetryListFlag {
inline constexpr uint32_t Sensors = 0x01;        // the model's telemetry values
inline constexpr uint32_t Timers = 0x02;         // the model's timers
inline constexpr uint32_t ServoTelemetry = 0x04; // the servo-telemetry slots in use
inline constexpr uint32_t Builtin = 0x08;        // the built-in values of the transmitter
inline constexpr uint32_t None = 0x10;           // first of all, "..." for no item
inline constexpr uint32_t AllDataTypes = 0x20;   // with Sensors: data types 5 and 9 too
inline constexpr uint32_t LuaWindows = 0x40;     // the Lua telemetry windows
inline constexpr uint32_t DisplayUnits = 0x80;   // with Sensors: units in the display system
} // namespace TelemetryListFlag

// Appends one display name (a new String the caller owns) and one item per
// entry to the two parallel lists: everything a telemetry-related choice
// can point to, in this order: "...", the built-in values, the Lua
// telemetry windows, the timers, the telemetry values and the servo
// telemetry, each part as `flags` asks. Takes the model lock itself for the
// timers, telemetry and servo telemetry, so the caller must not hold it.
void buildTelemetryItemList(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items,
                            uint32_t flags);
