#include "lua/LuaOutput.h"

#include "platform/HostBridge.h"

#include <QString>

#include <cstdio>
#include <cstring>

#include "lua.hpp"

namespace {

constexpr int RingTextLimit = 128; // lua_writestringerror's ring copy, with its zero

// The last 11 lines of Lua output, zeroed at program start; logRingLine is
// the line being written, logRingColumn the bytes already in it.
using LogRing = LuaLogLine[LuaLogLineCount];
LogRing logRing;
uint8_t logRingLine = 0;
uint8_t logRingColumn = 0;

void endLine()
{
    logRing[logRingLine].text[logRingColumn] = '\0';
    const uint8_t level = logRing[logRingLine].level;
    logRingLine = static_cast<uint8_t>((logRingLine + 1) % LuaLogLineCount);
    logRingColumn = 0;
    logRing[logRingLine].level = level;
    logRing[logRingLine].wrap = LuaLogWrapNone;
    logRing[logRingLine].text[0] = '\0';
}

bool isUtf8Continuation(char byte)
{
    return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

// Ends the full current line before the byte that does not fit. The line
// breaks after its last blank, which is dropped, and the word after it moves
// to the next line; a line without a blank breaks before the byte, or before
// the start of the character the byte continues. A blank that does not fit
// is dropped. Answers whether the byte still has to be stored.
bool wrapFullLine(char byte)
{
    if (byte == ' ') {
        logRing[logRingLine].wrap = LuaLogWrapBlank;
        endLine();
        return false;
    }
    const char* text = logRing[logRingLine].text;
    int carryFrom = logRingColumn;
    int end = logRingColumn;
    for (int i = logRingColumn - 1; i > 0; --i) {
        if (text[i] == ' ') {
            end = i;
            carryFrom = i + 1;
            break;
        }
    }
    if (end == logRingColumn && isUtf8Continuation(byte)) {
        int start = logRingColumn;
        while (start > 0 && isUtf8Continuation(text[start - 1]))
            --start;
        if (start > 1)
            end = carryFrom = start - 1;
    }
    logRing[logRingLine].wrap = carryFrom > end ? LuaLogWrapBlank : LuaLogWrapWord;
    char carried[LuaLogLine::MaxText];
    const int carriedBytes = logRingColumn - carryFrom;
    std::memcpy(carried, text + carryFrom, static_cast<size_t>(carriedBytes));
    logRingColumn = static_cast<uint8_t>(end);
    endLine();
    std::memcpy(logRing[logRingLine].text, carried, static_cast<size_t>(carriedBytes));
    logRingColumn = static_cast<uint8_t>(carriedBytes);
    return true;
}

} // namespace

int luaLogSink(const char* text, uint8_t level)
{
    if (level == LuaLogNormal) {
        std::fputs(text, stdout);
        if (std::strchr(text, '\n'))
            std::fflush(stdout);
        sendLogText(QString::fromUtf8(text));
    }
    if (logRing[logRingLine].level != level) {
        if (logRingColumn != 0) {
            logRing[logRingLine].text[logRingColumn] = '\0';
            logRingLine = static_cast<uint8_t>((logRingLine + 1) % LuaLogLineCount);
        }
        logRingColumn = 0;
        logRing[logRingLine].level = level;
        logRing[logRingLine].wrap = LuaLogWrapNone;
    }
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            endLine();
            continue;
        }
        if (logRingColumn >= LuaLogLine::MaxText && !wrapFullLine(*p))
            continue;
        logRing[logRingLine].text[logRingColumn++] = *p;
    }
    logRing[logRingLine].text[logRingColumn] = '\0';
    return logRingColumn;
}

const LuaLogLine* luaLogLine(int index)
{
    if (index < 0 || index >= LuaLogLineCount)
        return nullptr;
    return &logRing[(index + logRingLine + 1) % LuaLogLineCount];
}

void luaLogClear()
{
    for (LuaLogLine& line : logRing) {
        line.text[0] = '\0';
        line.level = LuaLogNormal;
        line.wrap = LuaLogWrapNone;
    }
    logRingLine = 0;
    logRingColumn = 0;
}

namespace {

// Bytes of the normal output's current line, and whether it was cut.
size_t lineBytes = 0;
bool lineCut = false;

// Writes `length` bytes of normal output, keeping each line within
// LuaLogLineLimit.
void writeNormal(const char* text, size_t length)
{
    char piece[LuaLogLineLimit + sizeof LuaLogCutMark + 1];
    size_t used = 0;
    const auto flush = [&piece, &used] {
        piece[used] = '\0';
        if (used > 0)
            luaLogSink(piece, LuaLogNormal);
        used = 0;
    };
    for (size_t i = 0; i < length; ++i) {
        if (lineCut && text[i] != '\n') {
            const void* newline = std::memchr(text + i, '\n', length - i);
            if (!newline)
                break;
            i = static_cast<size_t>(static_cast<const char*>(newline) - text);
        }
        const char byte = text[i];
        if (byte == '\n') {
            piece[used++] = '\n';
            lineBytes = 0;
            lineCut = false;
            flush();
        } else if (lineBytes == LuaLogLineLimit) {
            std::memcpy(piece + used, LuaLogCutMark, sizeof LuaLogCutMark - 1);
            used += sizeof LuaLogCutMark - 1;
            lineCut = true;
        } else if (byte != '\0') {
            piece[used++] = byte;
            ++lineBytes;
        }
    }
    flush();
}

} // namespace

void luaEndOutputLine()
{
    if (lineBytes > 0 || lineCut)
        writeNormal("\n", 1);
}

extern "C" void lua_writestring(const char* s, size_t length)
{
    writeNormal(s, length);
}

extern "C" void lua_writeline(void)
{
    writeNormal("\n", 1);
}

extern "C" void lua_writestringerror(const char* format, const char* argument)
{
    char cutArgument[LuaLogLineLimit + sizeof LuaLogCutMark];
    if (argument && strnlen(argument, LuaLogLineLimit + 1) > LuaLogLineLimit) {
        std::memcpy(cutArgument, argument, LuaLogLineLimit);
        std::memcpy(cutArgument + LuaLogLineLimit, LuaLogCutMark, sizeof LuaLogCutMark);
        argument = cutArgument;
    }
    const int length = std::snprintf(nullptr, 0, format, argument);
    if (length < 0)
        return;
    QByteArray full(length, '\0');
    std::snprintf(full.data(), static_cast<size_t>(length) + 1, format, argument);
    std::fputs(full.constData(), stderr);
    std::fflush(stderr);
    sendLogText(QString::fromUtf8(full));
    char cut[RingTextLimit];
    std::snprintf(cut, sizeof cut, format, argument);
    luaLogSink(cut, LuaLogError);
}
