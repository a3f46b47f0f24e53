#pragma once

#include <cstdint>

class Buttonbox;
class Lbel;
class Row;

// The live value of a logical switch or telemetry control as its screens
// show it: a percentage for a proportional value, otherwise the on or off
// icon, and "0" for a switch value of 0. Both widgets start hidden.
struct LiveValueCell
{
    // Adds the label (font role `labelRole`, right aligned or centred) and
    // the icon, both stretching, to the row.
    void addTo(Row& row, int labelRole, bool centred);
    void show(int16_t value, bool proportional, bool bigIcons);
    void hide();

    Lbel* label = nullptr;
    Buttonbox* icon = nullptr;
    // Percent as the model's scale rounds it rather than truncated.
    bool modelPercent = false;
};
