#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

class Model;

// The terminal box: the two text lines of the selected target receiver and
// F1..F4 as the box's four buttons (left, right, down, up). While it runs,
// the RF command byte carries the terminal-box mode, the target and the
// held buttons (0 = pressed); F5 switches the target among the receivers
// the model uses, or leaves like Esc. Leaving writes the released state for
// eleven more updates before the form closes.
class OrvoboxForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr uint8_t HelpPage = 41;
    static constexpr uint8_t LeavingUpdates = 10; // the closing update comes after these
    // RF command byte: mode on, receiver 1, no button pressed.
    static constexpr uint8_t ReleasedCommand = 0xF1;

    enum Target : uint8_t
    {
        Receiver1 = 0,
        Receiver2 = 1,
        Receiver900 = 2,
    };

    // Switches the terminal-box mode on; with the model lock engaged the
    // lock form opens first and the form closes unless it was unlocked.
    OrvoboxForm();
    // Switches the terminal-box mode off (buttons released).
    ~OrvoboxForm() override;

    // Mirrors the held F1..F4 into the RF command byte, or writes the
    // released state while leaving; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    bool handleEvent(int event, int repeat) override;
    // The two lines of the target in 26-pixel cells inside a frame.
    void paintForm(Canvas& canvas) override;

    Target target() const { return static_cast<Target>((flags_ >> 1) & 0x03); }
    bool isLeaving() const { return exitCount_ > 0; }
    const String& targetLabel() const { return targetLabel_; }

private:
    void setTarget(Target target);
    Target nextTarget() const;

    bool secondReceiver_ = false;
    bool receiver900_ = false;
    uint8_t flags_ = 0x01; // bit 0 mode on, bits 1-2 the target
    uint8_t exitCount_ = 0;
    String targetLabel_;
};
