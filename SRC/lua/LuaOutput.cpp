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
    logRing[logRingLine].text[0] = '\0';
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
    }
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            endLine();
            continue;
        }
        if (logRingColumn >= LuaLogLine::MaxText)
            endLine();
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
    }
    logRingLine = 0;
    logRingColumn = 0;
}

extern "C" void lua_writestring(const char* s, size_t /*length*/)
{
    luaLogSink(s, LuaLogNormal);
}

extern "C" void lua_writeline(void)
{
    luaLogSink("\n", LuaLogNormal);
}

extern "C" void lua_writestringerror(const char* format, const char* argument)
{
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
