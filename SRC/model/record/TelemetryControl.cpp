/*
 * Builds a control's default short label and finds controls by index, null when out of range.
 */
#include "model/record/TelemetryControl.h"

#include "model/record/Model.h"

#include <cstdio>

TelemetryControl::TelemetryControl(int position)
{
    // Two digits at most, so "M16" and its terminator fit shortLabel's four bytes.
    const unsigned number = static_cast<unsigned>(position + 1) % 100u;
    std::snprintf(shortLabel, sizeof shortLabel, number < 10 ? "Mx%u" : "M%u", number);
}

TelemetryControl* Model::telemetryControl(int index)
{
    if (index < 0 || index >= telemetryControls.count()) {
        return nullptr;
    }
    return &telemetryControls[static_cast<uint16_t>(index)];
}
