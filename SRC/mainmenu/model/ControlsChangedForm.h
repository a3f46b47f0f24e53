#pragma once

#include "gui/Form.h"

#include <cstdint>

class Model;

// The warning shown after a model was installed whose recorded control
// types differ from the transmitter's: the transmitter picture with the
// changed controls (the model's pre-flight mask) blinking every 500 ms and
// the toast "Warning: Controls layout has changed." kept up. F3 ("Ok")
// accepts the model (the mask is cleared, the file is not rewritten); F1
// ("Off") switches the transmitter off. Nothing else closes it.
//
// While it exists popupOpen is set, so the power key waits; the destructor
// gives popupOpen back the value it found. Firmware thread only.
class ControlsChangedForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 500;
    static constexpr int ToastSeconds = 2;

    ControlsChangedForm();
    ~ControlsChangedForm() override;

    // F1: ends telemetry logging and powers off (not handled); F3: clears
    // the mask and closes (handled); nothing else is used.
    bool handleEvent(int event, int repeat) override;
    // Flips the blink phase and renews the toast; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // White rounded background, the transmitter picture centred and, in the
    // visible phase, the marks of the changed controls.
    void paintForm(Canvas& canvas) override;

    bool marksShown() const { return blinkOn_; }

private:
    Model* model_;
    bool blinkOn_ = true;
    bool popupWasOpen_;
};
