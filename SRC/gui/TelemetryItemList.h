#pragma once

#include "model/record/DisplayedTelemetry.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;
class String;

// What a telemetry-related choice can point to, as two parallel lists.
enum TelemetryListFlag : uint8_t
{
    ListTelemetry = 0x01,      // the model's telemetry sensor values
    ListTimers = 0x02,         // the timers
    ListServoTelemetry = 0x04, // the servo-telemetry slots
    ListBuiltins = 0x08,       // the transmitter's built-in values
    ListNone = 0x10,           // first of all the "..." entry
    ListAllDataTypes = 0x20,   // with ListTelemetry: also dates and GPS positions
    ListLuaWindows = 0x40,     // the Lua telemetry windows
    ListDisplayUnits = 0x80,   // with ListTelemetry: units in the display unit system
};

// Appends one entry: the name (a new String the lists then own; deleted
// when either list cannot take it) and the item {kind, id, param}.
void addTelemetryChoice(Vector<String*>& names, Vector<TimerTelemList>& items, String* name,
                        uint8_t kind, int32_t id, uint8_t param);

// Appends one name (a new String the caller owns) and one item per entry
// the flags ask for, in this order: "...", the built-in values, the Lua
// windows, the timers, the telemetry values (device name, ": ", label, " [",
// unit, "]"), the servo-telemetry slots. Takes the model lock itself for the
// timers, telemetry and servo telemetry, so the caller must not hold it.
void buildTelemetryItemList(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items,
                            uint8_t flags);
