#pragma once

#include "mainmenu/MenuPageForm.h"

// The Fine Tuning menu page: one entry per fine-tuning screen that fits the
// running model (flight modes, trims, rates and curves always; gyro,
// governor and throttle limit for helicopters and copters; the wing and tail
// mixes of an airplane as its wing, tail and aileron servos call for; free
// mixes always), then the entries Lua applications register for the group.
// The entries are decided when the page is built.
//
// Create with `new`; firmware thread only.
class FineTuningMenuForm : public MenuPageForm
{
public:
    FineTuningMenuForm();
};
