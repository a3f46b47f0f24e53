#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// The stick-mode page of the configuration: F1..F4 choose mode 1..4 (the
// chosen key shown on), the picture shows which function each stick axis
// carries in that mode. F5 or Enter store the mode in the settings (it
// applies to new models only); Esc leaves without storing.
class StickModeForm : public Form
{
public:
    static constexpr int ModeCount = 4;

    StickModeForm();

    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    int32_t chosenMode() const { return mode_; }

private:
    void showModeKeys();

    int32_t mode_;
    String keyTexts_[ModeCount];
};
