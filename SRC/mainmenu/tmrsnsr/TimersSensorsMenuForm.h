#pragma once

#include "mainmenu/MenuPageForm.h"

// The Timers/Sensors menu page: Timers, Alarms, Vario, Voice Output, Servo
// Telemetry, Sensors/Logging Setup, Displayed Telemetry and Main Screen, then
// the entries running Lua applications registered for the group. Entries
// open their screens through the form table; the page reopens on the entry
// that was focused last.
//
// Create with `new`; firmware thread only.
class TimersSensorsMenuForm : public MenuPageForm
{
public:
    // Menu id under which Lua applications register entries for this page.
    static constexpr int AppMenuId = 4;

    TimersSensorsMenuForm();
};
