#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Intbox;
class Lbel;

// The Servo & Range Test screen. The range-test button switches the radio's
// range test on and off; the status line shows the receivers' antenna bars
// and link quality. The servo test sweeps the chosen outputs of the running
// model from end to end at the set speed (F3 Start, F4 Stop); the sweep runs
// in the model processing and goes on after the screen is closed, which ends
// only the range test. F2 opens the receiver output monitor; F5 and Esc
// close.
class ServoTestForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 200;
    static constexpr int ButtonsPerRow = 8;
    static constexpr int32_t DefaultSweep = 10; // tenths of a second
    static constexpr int32_t MinSweep = 5;
    static constexpr int32_t MaxSweep = 100;

    ServoTestForm();
    ~ServoTestForm() override;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // Outputs offered: the transmitter's channels, 16 while the model's
    // 24-channel mode is off.
    static int servoCount();
    // The status line for the receiver link state.
    static void statusText(String& out);

    bool running() const { return running_; }
    int buttonCount() const { return buttons_.count(); }
    Buttonbox* servoButton(int i) const { return buttons_[uint16_t(i)]; }
    Buttonbox* rangeButton = nullptr;
    Intbox* speedBox = nullptr;
    Lbel* statusLabel = nullptr;

private:
    void onRangeButton();
    // Shows the servo button's on-state in its icon.
    static void onServoButton(Buttonbox& button);

    void buildRows();
    void readServos();
    void start();
    void stop();
    void showRunning(bool on);

    Vector<Buttonbox*> buttons_;
    String seconds_;
    bool running_ = false;
};
