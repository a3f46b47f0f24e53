#pragma once

#include <cstdint>

class Form;

// The forms the firmware thread and the loop services create. Firmware
// thread only.

// The header bar above every form.
Form* createHeaderBar();

// The boot form: its first update runs the start-up sequence, then it
// closes.
Form* createBootForm();

// The home screen: the bottom form for the life of the firmware.
Form* createHomeScreen();

// The power-off question with the delay before Yes is accepted and the
// from-power-hardware flag.
Form* createPowerOffForm(int32_t delayMs, bool fromPowerHardware);
