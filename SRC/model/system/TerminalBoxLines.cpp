/*
 * Blanks the terminal box table with spaces and shares one instance.
 */
#include "model/system/TerminalBoxLines.h"

#include <cstring>

TerminalBoxLines::TerminalBoxLines()
{
    std::memset(lines, ' ', sizeof lines);
}

TerminalBoxLines& terminalBoxLines()
{
    static TerminalBoxLines table;
    return table;
}
