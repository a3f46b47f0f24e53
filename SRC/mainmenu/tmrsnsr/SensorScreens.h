#pragma once

#include "gui/SoftKey.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "platform/TextId.h"

class Frame;
class Row;
class SwitchItem;
class Selectbox;
class String;

// Pieces shared by the sensor, displayed-telemetry and main-screen screens.
namespace sensor_screens {

// The "No"/"Yes" choice (index 0 = No, 1 = Yes).
struct NoYesItems
{
    NoYesItems();
    const String* items[2];
};

// A right-aligned No/Yes selector of font role 0 over `choices`.
Selectbox* newNoYesBox(const NoYesItems& choices);

// A row that cannot take the focus, holding a heading (font role 1).
Row* headingRow(const char* text);

// Focuses child `row` of `frame` (limited to the last child) or, when it
// cannot take the focus, the nearest one above it that can.
void refocusRow(Frame& frame, int row);

// Copies a control source into a model field: true when it differed.
bool storeSwitch(SwitchItem& field, const SwitchItem& source);

// Shows an icon key in its normal face, or greyed while it does nothing.
void showIconKey(SoftKey& key, bool active);

} // namespace sensor_screens
