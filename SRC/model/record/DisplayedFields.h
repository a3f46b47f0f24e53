#pragma once

#include "model/record/DisplayedTelemetry.h"
#include "model/record/FieldTable.h"
#include "model/record/TelemetryControl.h"

// The field tables of one "Tel-Ctrl" element (after "Type" and "Index") and
// of one "Telemetry" element of "Displayed-Telemetry" (after "Type" and
// "Flight-Mode") of the model file, in the order the file writes their
// members. The settings of a telemetry control ("Prop-Data" or "Bin-Data",
// by its kind) follow its table, written by hand
// (model/files/ModelFileDisplayed.cpp). The defaults are those of the
// records' constructors (checked against the tables by the tests).
//
// The label and the switch of a telemetry control are its content: a clear
// of the model keeps them.
inline constexpr Field<TelemetryControl> TelemetryControlFields[] = {
    bitField<&TelemetryControl::flags>("Enabled", TelemetryControl::FlagEnabled, false),
    textField<&TelemetryControl::label>("Label"),
    rawField<&TelemetryControl::sensorId>("Sensor-ID", 0),
    rawField<&TelemetryControl::param>("Param", 0),
    rawField<&TelemetryControl::decimals>("Decimals", 0),
    rawField<&TelemetryControl::defaultValue>("Default", 0),
    switchField<&TelemetryControl::enableSwitch>("Switch"),
    bitField<&TelemetryControl::flags>("Prop", TelemetryControl::FlagProportional, false),
};

inline constexpr Field<TimerTelemList> DisplayedItemFields[] = {
    bitsField<&TimerTelemList::kind>("Item-Type", TimerTelemList::TypeMask,
                                     TimerTelemList::TypeEmpty, TimerTelemList::TypeLuaWindow,
                                     TimerTelemList::TypeEmpty),
    rawField<&TimerTelemList::itemId>("ID", 0),
    rawField<&TimerTelemList::itemParam>("Param", 0),
    bitField<&TimerTelemList::kind>("DblSize", TimerTelemList::DoubleSize, false),
};
