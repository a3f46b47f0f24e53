/*
 * Answers Lua scripts about the clock, the configuration, the battery and the receiver links, and
 * turns their requests for messages, vario, vibration and sound into application calls or printed
 * status lines. A binding reads its arguments from the Lua stack, and its return value is the
 * number of results it pushed. The only state kept here is the start value of getTimeCounter.
 * addSystemInfoFunctions registers the bindings in the table on top of the stack and then calls
 * three further groups with the same state.
 */
#include "gui/FormHost.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaExternalView.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaSystemParts.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/files/ConfigFile.h"
#include "model/files/SaveAll.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/StatusMonitor.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Clock.h"
#include "platform/Locale.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "lua.hpp"

namespace {

constexpr int DeviceTypeNumber = 1;
constexpr int TransmitterNameBytes = 32;
constexpr int SerialCodeBytes = 16;
constexpr const char* SerialCodeProcessor = "GUI";
constexpr int TxTelemetrySlots = 12;
constexpr int AntennaCount = 6;
constexpr float VoltsPerUnit = 0.01f;
constexpr float CapacityUnit = 0.1f;
constexpr int DefaultToastSeconds = 3;
constexpr int16_t VarioNoValue = 0x3FFF;
constexpr int VarioScale = 100;
constexpr int VibrationProfiles = 4;
constexpr int AudioQueue = 3;
constexpr size_t PlayNumberLabelBytes = 44;
constexpr size_t PlayNumberUnitBytes = 4;
constexpr int BackgroundChannel = 1;
constexpr int BeepArguments = 3;

// --- Information ---

int getCPU(lua_State* L)
{
    lua_pushinteger(L, lua_runtime::luaHookCount);
    return 1;
}

int getTime(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(hostClockSeconds()));
    return 1;
}

// Milliseconds from a random starting point, so only the difference between two calls means
// something. If the first call draws 5000 it returns 5000, and a call 20 ms later returns 5020.
// The start is static and thus shared by all scripts of the process. The unsigned subtraction
// survives a wrap of the clock, but the signed result can turn negative, so scripts must not
// expect it to keep growing.
int getTimeCounter(lua_State* L)
{
    static bool started = false;
    static uint32_t start = 0;
    const auto now = static_cast<uint32_t>(hostClockMs());
    if (!started) {
        QRandomGenerator random(now);
        start = now - random.generate();
        started = true;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<int32_t>(now - start)));
    return 1;
}

int getDateTime(lua_State* L)
{
    DateTime now{};
    appConfig().readDateTime(&now);
    lua_createtable(L, 0, 7);
    setIntegerField(L, "year", now.year);
    setIntegerField(L, "mon", now.month);
    setIntegerField(L, "day", now.day);
    setIntegerField(L, "hour", now.hour);
    setIntegerField(L, "min", now.minute);
    setIntegerField(L, "sec", now.second);
    // A constant: daylight saving is not reported to scripts.
    setBooleanField(L, "dst", false);
    return 1;
}

int getVersion(lua_State* L)
{
    lua_pushstring(L, ConfigFileVersion);
    return 1;
}

int getDeviceType(lua_State* L)
{
    char name[TransmitterNameBytes] = {};
    {
        // The inner scope destroys the String before anything is pushed. lua_pushstring can raise
        // a memory error, and a Lua built with longjmp would then skip the destructor. The copy
        // holds at most 31 bytes of the name.
        String text;
        appendTransmitterName(&text);
        std::snprintf(name, sizeof name, "%s", text.c_str());
    }
    lua_pushstring(L, name);
    lua_pushinteger(L, DeviceTypeNumber);
    return 2;
}

int getLocale(lua_State* L)
{
    lua_pushstring(L, appConfig().languageCode);
    return 1;
}

int getUserName(lua_State* L)
{
    lua_pushstring(L, appConfig().userName.c_str());
    return 1;
}

// The identity of the main processor, as the information screen shows it.
int getSerialCode(lua_State* L)
{
    const ProcessorVersions unit = processorVersions(SerialCodeProcessor);
    char code[SerialCodeBytes];
    // Both ids are padded with zeros to five digits: 42 and 7 give "00042:00007".
    std::snprintf(code, sizeof code, "%05u:%05u", unsigned(unit.firstId), unsigned(unit.secondId));
    lua_pushstring(L, code);
    return 1;
}

int getTxTelemetry(lua_State* L)
{
    BatteryInfo battery;
    appConfig().txBatteryStatus(&battery);
    const bool charging = statusMonitorHooks().charging();
    const ReceiverLink& link = systemState().link;
    lua_createtable(L, 0, TxTelemetrySlots);
    setNumberField(L, "txVoltage", battery.voltage * VoltsPerUnit);
    setIntegerField(L, "txBattPercent", battery.percent);
    // The sign gives the direction: negative while charging, positive while discharging.
    setIntegerField(L, "txCurrent", charging ? -battery.current : battery.current);
    setNumberField(L, "txCapacity", static_cast<lua_Number>(battery.capacity) * CapacityUnit);
    // receiverValues alternates voltage and percent: 0 and 1 belong to the first receiver, 2 and 3
    // to the second. The percent bytes are read as signed, so a raw 255 reaches the script as -1.
    setIntegerField(L, "rx1Percent", static_cast<int8_t>(link.receiverValues[1]));
    setIntegerField(L, "rx2Percent", static_cast<int8_t>(link.receiverValues[3]));
    setIntegerField(L, "rxBPercent", static_cast<int8_t>(link.rx900Quality));
    setNumberField(L, "rx1Voltage", link.receiverValues[0] * VoltsPerUnit);
    setNumberField(L, "rx2Voltage", link.receiverValues[2] * VoltsPerUnit);
    setNumberField(L, "rxBVoltage", link.rx900Voltage * VoltsPerUnit);
    // The order here is the script's interface: RSSI[1] to RSSI[4] come from antennaSignal,
    // RSSI[5] and RSSI[6] from rx900Signal.
    const uint8_t antennas[AntennaCount] = {link.antennaSignal[0], link.antennaSignal[1],
                                            link.antennaSignal[2], link.antennaSignal[3],
                                            link.rx900Signal[0],   link.rx900Signal[1]};
    lua_createtable(L, AntennaCount, 0);
    for (int i = 0; i < AntennaCount; ++i) {
        lua_pushinteger(L, static_cast<int8_t>(antennas[i]));
        lua_rawseti(L, -2, i + 1);
    }
    // Pops the antenna table into its field, which leaves the outer table on top as the result.
    lua_setfield(L, -2, "RSSI");
    return 1;
}

// --- Messages and views ---

int messageBox(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    const auto seconds = static_cast<int>(luaOptTruncatedInteger(L, 2, DefaultToastSeconds));
    showToastText(text, seconds);
    return 0;
}

int openExternal(lua_State* L)
{
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    // The length goes along because a Lua string may contain zero bytes.
    lua_runtime::requestExternalView(path, length);
    return 0;
}

int setVario(lua_State* L)
{
    // The arguments are read before the ModelEdit exists, because a Lua error raised by
    // luaL_checknumber could leave without running its destructor. The number is required even
    // when the third argument says there is no value.
    const lua_Number value = luaL_checknumber(L, 1);
    const bool climbing = lua_toboolean(L, 2) != 0;
    const bool noValue = lua_toboolean(L, 3) != 0;
    Model& model = appConfig().model;
    const ModelEdit edit(model);
    if (model.vario.varioMode != Vario::ModeLua)
        return 0;
    VarioRuntime& vario = model.runtime.vario;
    // The level is stored in hundredths, so 0.25 becomes 25.
    vario.level =
        noValue ? VarioNoValue : static_cast<int16_t>(std::round(clampToUnit(value) * VarioScale));
    vario.climbing = climbing ? 1 : 0;
    return 0;
}

// --- Vibration and sounds (no audio output: status lines only) ---

int vibration(lua_State* L)
{
    const bool rightSide = lua_toboolean(L, 1) != 0;
    const lua_Integer profile = luaCheckTruncatedInteger(L, 2);
    // A profile outside 1 to 4 is no error: it is the way a script stops the vibration.
    if (profile < 1 || profile > VibrationProfiles) {
        appConfig().startVibration(0);
        printStatusLine("Lua: Stop vibration\n");
        return 0;
    }
    // Patterns 1 to 4 are the profiles of one side and 5 to 8 those of the right side: profile 3
    // on the right is pattern 7. The name is found by adding the pattern to
    // TextId::VibrationAlarm, so the texts after that id must stay in pattern order.
    const auto pattern = static_cast<uint8_t>(rightSide ? profile + VibrationProfiles : profile);
    appConfig().startVibration(pattern);
    const auto name = static_cast<TextId>(static_cast<int>(TextId::VibrationAlarm) + pattern);
    printStatusLine("Lua: Start vibration: %s\n", appLocale().text(name).c_str());
    return 0;
}

int playFile(lua_State* L)
{
    const char* file = luaL_checkstring(L, 1);
    const lua_Integer mode = luaOptTruncatedInteger(L, 2, AudioQueue);
    printStatusLine("Lua: Start playback: %s [mode %d]\n", file, static_cast<int>(mode));
    return 0;
}

int playNumber(lua_State* L)
{
    const lua_Number value = luaL_checknumber(L, 1);
    // The decimals would only shape the spoken number; there is no voice.
    luaCheckTruncatedInteger(L, 2);
    const char* unit = luaL_optstring(L, 3, "");
    const char* label = luaL_optstring(L, 4, "");
    // The precisions cut the label at 44 bytes and the unit at 4. Label "Alt", value 12.5 and unit
    // "m" print "Alt = 12.5m".
    printStatusLine("Lua: Play number: \"%.*s = %g%.*s\"\n", static_cast<int>(PlayNumberLabelBytes),
                    label, static_cast<double>(value), static_cast<int>(PlayNumberUnitBytes), unit);
    lua_pushboolean(L, 1);
    return 1;
}

int playBeep(lua_State* L)
{
    // Count, frequency and length are checked; there is no beeper.
    for (int argument = 1; argument <= BeepArguments; ++argument)
        luaCheckTruncatedInteger(L, argument);
    printStatusLine("Lua: Beep\n");
    return 0;
}

int playSystemSound(lua_State* L)
{
    const lua_Integer slot = luaCheckTruncatedInteger(L, 1);
    // Checked at full width, before the slot is narrowed to int for the name lookup. Slots count
    // from 0.
    if (slot < 0 || slot >= Config::SystemSoundCount)
        return luaL_argerror(L, 1, "Not a system sound");
    printStatusLine("Lua: Start playback: %s\n",
                    appConfig().systemSoundName(static_cast<int>(slot)));
    return 0;
}

int isPlayback(lua_State* L)
{
    // Nothing is ever played, so a script that waits for the end of a sound goes on at once.
    lua_pushboolean(L, 0);
    return 1;
}

int stopPlayback(lua_State* L)
{
    // Tested first, so that a call without a channel does not reach the integer check.
    if (lua_isnoneornil(L, 1)) {
        printStatusLine("Lua: Stop playback\n");
    } else if (luaCheckTruncatedInteger(L, 1) == BackgroundChannel) {
        printStatusLine("Lua: Stop playback background\n");
    } else {
        printStatusLine("Lua: Stop playback foreground\n");
    }
    return 0;
}

// The strings are the names scripts call, so renaming one breaks them. The null pair ends the list
// for luaL_setfuncs.
const luaL_Reg functions[] = {
    {"getCPU", getCPU},
    {"getTime", getTime},
    {"getTimeCounter", getTimeCounter},
    {"getDateTime", getDateTime},
    {"getVersion", getVersion},
    {"getDeviceType", getDeviceType},
    {"getLocale", getLocale},
    {"getUserName", getUserName},
    {"getSerialCode", getSerialCode},
    {"getTxTelemetry", getTxTelemetry},
    {"messageBox", messageBox},
    {"openExternal", openExternal},
    {"setVario", setVario},
    {"vibration", vibration},
    {"playFile", playFile},
    {"playNumber", playNumber},
    {"playBeep", playBeep},
    {"playSystemSound", playSystemSound},
    {"isPlayback", isPlayback},
    {"stopPlayback", stopPlayback},
    {nullptr, nullptr},
};

} // namespace

// Adds no line break, so the format has to bring its own. The flush makes the line appear at once
// even when stdout is a pipe or a file.
void printStatusLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

void addSystemInfoFunctions(lua_State* L)
{
    // Leaves the table on top of the stack for the calls that follow.
    luaL_setfuncs(L, functions, 0);
    addSystemInputFunctions(L);
    addSystemSensorFunctions(L);
    addSystemPropertyFunctions(L);
}
