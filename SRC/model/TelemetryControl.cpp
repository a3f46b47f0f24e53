/*
 * Builds the short label of a telemetry control from its zero-based position.
 */
#include "model/TelemetryControl.h"

#include <cstdio>

TelemetryControl::TelemetryControl(int position)
{
    // The remainder keeps two digits at most, so "M16" and its terminator fill shortLabel.
    const unsigned number = static_cast<unsigned>(position + 1) % 100u;
    std::snprintf(shortLabel, sizeof shortLabel, number < 10 ? "Mx%u" : "M%u", number);
}
