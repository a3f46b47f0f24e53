#pragma once

#include "gui/Form.h"

#include <cstdint>

class Lbel;

// The hidden service page the home screen's options open: the raw samples
// of the four stick axes and of eight switch inputs and the use of the
// firmware heap, refreshed ten times a second. Only F5 and Esc (closing it)
// are handled; the focus never moves.
// Deviation: the memory rows' caption and value columns are 190 and 250
// pixels wide, not 130 and 210: "Memory External" measures about 165
// pixels in the built-in font and would be cut, and the value takes the
// rest of the 440-pixel row.
class DebugForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int ColumnCount = 4;

    enum Line : int
    {
        ValueLine,
        MissingLine,
        LeftSwitchLine,
        RightSwitchLine,
        LineCount,
    };

    DebugForm();

    bool handleEvent(int event, int repeat) override;
    // Rewrites every value label; true.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    int64_t result() override { return 0; }

    Lbel* internalMemory = nullptr;
    Lbel* externalMemory = nullptr;
    Lbel* values[LineCount][ColumnCount] = {};

private:
    const String* backlitItems_[2] = {};
};
