/*
 * Gives a logical switch its short label from its position.
 */
#include "model/LogicSwitch.h"

#include <cstdio>

LogicSwitch::LogicSwitch(int position)
{
    // Position 23 gives "L24"; the remainder keeps the number to two digits, which fit the four
    // bytes.
    std::snprintf(shortLabel, sizeof shortLabel, "L%u", static_cast<unsigned>(position + 1) % 100u);
}
