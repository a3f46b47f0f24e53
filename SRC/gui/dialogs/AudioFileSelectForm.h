#pragma once

#include "gui/Form.h"

#include <cstdint>

class AudioFilebox;

// The "Select a file" popup of an AudioFilebox: the widget's names in pages
// of 20 rows between a Back and a Next row, name 0 shown as "None". Enter or
// F5 on a name chooses it for the widget and closes with result 1; F3 (Clr)
// chooses name 0 without closing; Esc closes. F1 and F2 (play and stop)
// have no effect.
class AudioFileSelectForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;

    // Opens on the page of the widget's chosen name, with its row focused.
    explicit AudioFileSelectForm(AudioFilebox* target);

    bool handleEvent(int event, int repeat) override;
    // Sets the play key's state from the focused row; always asks for a
    // redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;

    int16_t firstOnPage() const { return pageStart; }

private:
    void buildPage();
    void showPage(int newStart, int focusRow);
    int lastRow() const { return static_cast<int>(children.count()) - 1; }

    int16_t pageStart = 0;
    AudioFilebox* target;
    int32_t result_ = 0;
    uint8_t focusSelected = 1;
};
