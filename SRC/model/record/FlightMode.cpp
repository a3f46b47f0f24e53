/*
 * Fills the gyro and governor switches with cleared proportional defaults, element by element.
 */
#include "model/record/FlightMode.h"

FlightMode::FlightMode()
{
    for (SwitchItem& item : gyro) {
        item = clearedSwitch(SwitchDefaults::Proportional);
    }
    for (SwitchItem& item : governor) {
        item = clearedSwitch(SwitchDefaults::Proportional);
    }
}
