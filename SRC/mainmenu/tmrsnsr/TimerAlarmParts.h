#pragma once

#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Frame;
class String;

// Pieces the timer and alarm screens share.
namespace timer_alarm {

// The 1-based list position padded with a space to two characters.
void appendPosition(String& out, int index);

// Focuses row min(remembered, count - 1) of `list` (0 when nothing was
// focused), trying the rows above it when a row cannot take the focus; rows
// before `first` are never focused.
void refocusRow(Frame& list, int remembered, int first = 0);

// An on/off button without label: ":ok" when on, ":cross" when off.
Buttonbox* newOnOffButton(bool on, int32_t font);
void showOnOff(Buttonbox& button, bool on);

// Takes a press of an on/off button: false when it was not pressed.
bool takePress(Buttonbox& button);

} // namespace timer_alarm
