#pragma once

#include "mainmenu/finetun/PositionTuningForm.h"

// The Governor Settings screen: per position of the governor function's
// control the set value (shown 0..100 % for the stored -100..100, within
// -10..110), its fine-tuning control and range (shown as half the stored
// value), for the active flight mode or for all of them ("G-Governor").
// Without a governor function the screen is empty.
class GovernorForm : public PositionTuningForm
{
public:
    GovernorForm();
};
