#pragma once

#include "model/record/DisplayedTelemetry.h"
#include "model/record/FieldTable.h"
#include "model/record/ServoTelemetry.h"
#include "model/record/TelemetryControl.h"

// The field tables of one "Tel-Ctrl" element (after "Type" and "Index"), of
// one "Telemetry" element of "Displayed-Telemetry" (after "Type" and
// "Flight-Mode") and of one "UlvoData" element (an array, one value per
// field) of the model file, in the order the file writes their members. The settings of a telemetry
// control ("Prop-Data" or "Bin-Data", by its kind) follow its table, written by hand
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

namespace displayed_fields {

// The widths of a servo-telemetry value in bytes.
constexpr FieldRange WidthRange = {1, 4};

} // namespace displayed_fields

inline constexpr Field<ServoTelemetryItem> ServoTelemetryFields[] = {
    rawField<&ServoTelemetryItem::deviceId>("Device", 0),
    rawField<&ServoTelemetryItem::index>("Index", 0),
    rawField<&ServoTelemetryItem::answerKey>("Answer-Key", 0),
    rawField<&ServoTelemetryItem::extra>("Extra", 0),
    rawField<&ServoTelemetryItem::valueOffset>("Offset", 0),
    rawBitsField<&ServoTelemetryItem::valueType>("Width", ServoTelemetryItem::WidthMask, 0,
                                                 displayed_fields::WidthRange),
    cutCharsField<&ServoTelemetryItem::label>("Label"),
    cutCharsField<&ServoTelemetryItem::unit>("Unit"),
    rawField<&ServoTelemetryItem::decimals>("Decimals", 0),
};
