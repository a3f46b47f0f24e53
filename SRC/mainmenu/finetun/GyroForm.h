#pragma once

#include "mainmenu/finetun/PositionTuningForm.h"

// The Gyro Settings screen: per gyro function of the running model (gyro 1,
// 2, 3) and per position of its control, the gain, its fine-tuning control
// and range (-100..100 % each), for the active flight mode or for all of
// them ("G-Gyro", "G-Gyro2", "G-Gyro3").
class GyroForm : public PositionTuningForm
{
public:
    GyroForm();
};
