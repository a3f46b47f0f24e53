#pragma once

#include "gui/Form.h"

#include <cstdint>

// The first form of the firmware: the two logos while its first update runs
// the start-up (bootSequence), then it closes itself and the firmware thread
// opens the home screen. popupOpen is set from its construction until the
// sequence lets the screens it opens take warnings and the power key; the
// destructor clears it.
class BootForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;

    BootForm();
    ~BootForm() override;

    // Runs the start-up once, arms the inactivity alarm and closes.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;
};

// The start-up, in order: seeds the random numbers from the clock; completes
// a save of Config.jsn cut short whose temporary file holds whole settings,
// or deletes its part (finishCutSave); deletes the temporary files of saves
// cut short (removeStaleTemporaries) in the working folder, ./Model and
// ./Export; reads Config.jsn (twice before it
// counts as failed: then a toast, the start question and the configuration
// form); completes or puts back the model file moves cut short
// (finishModelFileMoves); asks "Start transmitter?" when fast start is off, a key other than
// Up, Down or power is held, or the power hardware asks for it (No switches
// off; F3 opens the model selection);
// reads Calib.jsn (the inputs view on failure); loads the model named by
// "model-File" unless one was chosen (the new-model form on failure) with
// the changed-controls warning when needed; then loads and starts the
// model's Lua applications. Each screen is pushed modally and waited for.
// After switching off the sequence still runs to its end, each later push
// returning at once; nothing is saved on that road.
void bootSequence();
