#pragma once

#include "gui/Form.h"

#include <cstdint>

class Lbel;

// The hidden service page the home screen's options open: the raw samples
// of the four stick axes and of eight switch inputs and the use of the
// firmware heap, refreshed ten times a second. Only F5 and Esc (closing it)
// are handled; the focus never moves.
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
