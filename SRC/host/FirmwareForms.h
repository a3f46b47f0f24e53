#pragma once

#include <cstdint>

class Form;

// The firmware's forms and its start-up and power-off road as far as their
// screens exist: the boot form's sequence and the power-off form replace
// runStartup and powerOffWithoutForm. Firmware thread only.

// The header bar above every form.
Form* createHeaderBar();

// The home screen: the bottom form for the life of the firmware.
Form* createHomeScreen();

// Start-up without the boot form: reads Config.jsn (a second try when the
// first fails), Calib.jsn and the model named by "model-File", each failure
// shown as a toast, and installs the model as the running model.
void runStartup();

// The power key without the power-off form: saves the model, Config.jsn and
// .MCU_ID as the firmware's save-all does, then switches off (shutdown
// bit). Returns the form to show: none.
Form* powerOffWithoutForm();
