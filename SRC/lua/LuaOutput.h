#pragma once

#include <cstddef>
#include <cstdint>

// Lua output: everything the Lua runtime and the applications print goes to
// standard output (normal text) or standard error (errors), to the desktop
// window's log console (queued appendLog calls) and to a ring of the last 11
// lines that the Lua console form shows. Firmware thread only; the ring is a
// fixed array and writing it allocates nothing.

// One ring line: up to 59 bytes of text and a terminating zero, the level
// (0 normal output, 1 error output) and how the text goes on in the next
// line (LuaLogWrap...), so that a screen can join what was broken for length.
struct LuaLogLine
{
    static constexpr int TextBytes = 61;
    static constexpr int MaxText = 59;
    char text[TextBytes];
    uint8_t level;
    uint8_t wrap;
};

inline constexpr int LuaLogLineCount = 11;
inline constexpr uint8_t LuaLogNormal = 0;
inline constexpr uint8_t LuaLogError = 1;
// The line ended (newline, change of level, or the line being written).
inline constexpr uint8_t LuaLogWrapNone = 0;
// Broken for length at a blank, which was dropped.
inline constexpr uint8_t LuaLogWrapBlank = 1;
// Broken for length inside a word.
inline constexpr uint8_t LuaLogWrapWord = 2;

// The common output path: level 0 goes to standard output (flushed at a
// newline) and to the desktop log; then the bytes enter the ring, starting a
// new line at a newline, when the level changes after a non-empty line, and
// when 59 bytes are full: after the line's last blank (the blank dropped, the
// word moved on), else between two characters (a UTF-8 character stays
// whole). Answers the column in the current line.
int luaLogSink(const char* text, uint8_t level);

// Ring line `index` 0..10 (0 the oldest, 10 the current one); null above 10.
const LuaLogLine* luaLogLine(int index);
// Empties all 11 lines.
void luaLogClear();

// The longest line of Lua output: the bytes of a longer line (what print
// writes, the text of an error) are dropped from there to the line's end,
// and LuaLogCutMark ends it.
inline constexpr size_t LuaLogLineLimit = 1024;
inline constexpr char LuaLogCutMark[] = " [...]";

// Ends the normal output's unfinished line (a call that printed part of a
// line ended): the next line starts whole.
void luaEndOutputLine();

// The Lua library's output hooks (declared by the patched luaconf.h):
// lua_writestring(text, length), lua_writeline(), and
// lua_writestringerror(format, argument), which writes the formatted text to
// standard error and the desktop log, and at most 127 bytes of it to the ring
// at level 1. Both keep to LuaLogLineLimit; a zero byte of a text is left
// out.
