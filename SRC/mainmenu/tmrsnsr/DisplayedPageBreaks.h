#pragma once

struct TimerTelemList;

// Where the home screen starts a new page of its telemetry area in a list of
// displayed items: breakAbove[i] is set when item i opens a page other than
// the first. Lua windows count by the size their application registered; a
// window no running application registered takes no room.
void markPageBreaks(const TimerTelemList* items, int count, bool* breakAbove);
