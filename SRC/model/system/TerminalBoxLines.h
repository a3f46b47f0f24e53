#pragma once

#include <cstdint>

// The text lines of the terminal box, in the device character set: two
// lines of 16 characters for each target receiver (receiver 1, receiver 2,
// the 900 MHz receiver). Each line starts as 16 spaces; a receiver link
// would fill them. Firmware thread only.
struct TerminalBoxLines
{
    static constexpr int Targets = 3;
    static constexpr int LinesPerTarget = 2;
    static constexpr int LineLength = 16;

    char lines[Targets * LinesPerTarget][LineLength];

    TerminalBoxLines();
    // Line 0 or 1 of a target (not terminated).
    const char* line(int target, int index) const { return lines[target * LinesPerTarget + index]; }
};

TerminalBoxLines& terminalBoxLines();
