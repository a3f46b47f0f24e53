#pragma once

#include "gui/Form.h"

#include <cstdint>

class Canvas;
class Model;

// The Trim screen: the six digital trims of the active flight mode as
// slider bars, each with its knob and value (a trim without a function at
// 0 %), and the switch of automatic trimming. Without an autotrim
// switch F5 turns autotrim on and off; with one, opening the screen arms
// autotrim and the switch runs it. Leaving the screen (F1, Esc, Menu)
// disarms it. Without a key, a trim step by switch or active autotrim for 5
// seconds the screen disarms autotrim and closes itself.
class TrimForm : public Form
{
public:
    static constexpr int32_t UpdateMs = 100;
    static constexpr int32_t IdleCloseMs = 5000;
    static constexpr int32_t BarLength = 180;
    static constexpr int32_t BarThickness = 40;
    static constexpr int32_t KnobSize = 34;

    // On the running model when `model` is null.
    explicit TrimForm(Model* model = nullptr);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    bool autotrimShown() const { return autotrimShown_; }
    int32_t idleMs() const { return idleMs_; }
    // Pixels of the knob from its bar's centre for a trim value (percent).
    static int32_t knobOffset(int32_t value) { return value * 140 / 200; }

private:
    struct TrimShown
    {
        int value = 0;
        int16_t functionId = 0;
        bool reversed = false;
    };
    bool hasSwitch() const;
    void setAutotrim(bool on, bool markChanged);
    TrimShown trim(int index) const;
    void paintBar(const Canvas& canvas, int32_t x, int32_t y, bool vertical) const;
    void paintKnob(const Canvas& canvas, int32_t x, int32_t y, int value) const;

    Model* model_;
    int32_t idleMs_ = 0;
    bool autotrimShown_ = false;
};
