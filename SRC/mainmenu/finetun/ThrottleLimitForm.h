#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class Inputbox;
class Intbox;
class Model;

// The Throttle Limit screen of a helicopter: per flight mode the control
// that drives the limit, the rates + and - (1..150 %; a stored 0 shows as
// 120 and 100), the delays + and - (0.0..25.0 s) and the exponential. Every
// change is stored at once, into every flight mode while "G-THRLim" is set;
// the scope button makes the settings global (after asking) or separate.
// Beside the rows a bar shows the throttle output between the two rate
// lines, with a marker at the throttle control. F2 opens the receiver
// output monitor, F5 and Esc close. Another model type closes the screen at
// once.
class ThrottleLimitForm : public Form
{
public:
    static constexpr int32_t UpdateMs = 40;
    static constexpr int32_t ShownRatePos = 120; // for a stored 0
    static constexpr int32_t ShownRateNeg = 100;

    // Pixel rows of the bar, relative to the content: the zero line, the
    // bar's top and its height.
    static constexpr int32_t ZeroY = 145;
    static constexpr int32_t BarTop = 50;
    static constexpr int32_t BarHeight = 190;

    ThrottleLimitForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // The y of the rate lines for the rate - box `negative` and rate + box
    // `positive` (percent).
    static int32_t rateNegY(int32_t negative);
    static int32_t ratePosY(int32_t positive);

    Inputbox* controlBox() const { return control_; }
    Buttonbox* scopeButton() const { return scope_; }
    Intbox* rateNegBox() const { return rateNeg_; }
    Intbox* ratePosBox() const { return ratePos_; }
    Intbox* delayNegBox() const { return delayNeg_; }
    Intbox* delayPosBox() const { return delayPos_; }
    Intbox* expoBox() const { return expo_; }
    // The throttle function's output and control value at the last update.
    int16_t throttleOutput() const { return throttleOutput_; }
    int16_t throttleControl() const { return throttleControl_; }

private:
    void buildRows();
    void load();
    void store();
    void toggleGlobal();
    void paintBar(const Canvas& canvas);

    Model* model_;
    bool loading_ = true;
    int16_t throttleOutput_ = 0;
    int16_t throttleControl_ = 0;
    Buttonbox* scope_ = nullptr;
    Inputbox* control_ = nullptr;
    Intbox* rateNeg_ = nullptr;
    Intbox* ratePos_ = nullptr;
    Intbox* delayNeg_ = nullptr;
    Intbox* delayPos_ = nullptr;
    Intbox* expo_ = nullptr;
};
