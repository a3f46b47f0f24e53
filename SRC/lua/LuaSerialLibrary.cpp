#include "devices/bus/SerialParameters.h"
#include "devices/bus/UserSerialPort.h"
#include "gui/FormHost.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaSerialOwner.h"
#include "lua/LuaTruncatedInteger.h"

#include <QSerialPortInfo>

#include <cstring>

#include "lua.hpp"

// The serial library: one application at a time uses the user serial port.
// Only the port the user assigned to Lua in the settings store opens, and
// never the device bus port.

namespace {

using lua_runtime::luaSerialOwner;

constexpr lua_Integer SerialNumber = 1;
constexpr uint8_t LuaPortMode = 1;
constexpr lua_Integer MaxByte = 255;
constexpr char DevicePrefix[] = "/dev/";

int32_t callerAppId(lua_State* L)
{
    const LuaApp* app = lua_runtime::currentApp();
    if (!app)
        luaL_error(L, "%s", "App not running!");
    return app->appId;
}

int refuse(lua_State* L, const char* reason)
{
    lua_pushboolean(L, 0);
    lua_pushstring(L, reason);
    return 2;
}

// The port is opened by Lua and held by nobody or by the caller.
bool isFreeFor(int32_t appId)
{
    const int32_t owner = luaSerialOwner().appId;
    return UserSerialPort::instance().mode() == LuaPortMode && (owner == 0 || owner == appId);
}

void checkSerialNumber(lua_State* L)
{
    luaL_argcheck(L, luaCheckTruncatedInteger(L, 1) == SerialNumber, 1, "Unknown serial");
}

QString withoutDevicePrefix(const QString& name)
{
    return name.startsWith(DevicePrefix) ? name.mid(sizeof DevicePrefix - 1) : name;
}

// The name the port would open under (the default for a missing or too
// long one) is the one assigned to Lua, and not the bus port.
bool isAssignedToLua(const char* name)
{
    QString wanted = withoutDevicePrefix(QString::fromUtf8(name));
    if (wanted.isEmpty() || wanted.size() >= UserSerialPort::PortNameSize)
        wanted = UserSerialPort::DefaultPortName;
    const QString assigned = withoutDevicePrefix(SerialParameters::storedLuaPortName());
    return !assigned.isEmpty() && wanted == assigned &&
           wanted != withoutDevicePrefix(SerialParameters::storedBusPortName());
}

// serial.init(name, baud)
int serialInit(lua_State* L)
{
    const int32_t appId = callerAppId(L);
    const char* name = luaL_checkstring(L, 1);
    const auto baud = static_cast<int32_t>(luaCheckTruncatedInteger(L, 2));
    UserSerialPort& port = UserSerialPort::instance();
    if (port.isOpened())
        return refuse(L, "Already configured");
    if (!isAssignedToLua(name) || !port.open(name, baud, LuaPortMode)) {
        port.release();
        return refuse(L, "Error opening: serial port");
    }
    luaSerialOwner().appId = appId;
    lua_pushinteger(L, 1);
    return 1;
}

// serial.deinit(1)
int serialDeinit(lua_State* L)
{
    if (!isFreeFor(callerAppId(L)))
        return refuse(L, "Locked");
    luaL_argcheck(L, luaCheckTruncatedInteger(L, 1) == SerialNumber, 1, "Unknown serial");
    const int callback = luaSerialOwner().callbackRef;
    lua_runtime::resetLuaSerialPort();
    luaL_unref(L, LUA_REGISTRYINDEX, callback);
    lua_pushboolean(L, 1);
    return 1;
}

// serial.onRead(1, function or nil)
int serialOnRead(lua_State* L)
{
    if (!isFreeFor(callerAppId(L)))
        return refuse(L, "Locked");
    checkSerialNumber(L);
    int& callback = luaSerialOwner().callbackRef;
    luaL_unref(L, LUA_REGISTRYINDEX, callback);
    callback = LuaNoReference;
    if (lua_isfunction(L, 2)) {
        lua_pushvalue(L, 2);
        callback = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pushboolean(L, 1);
    return 1;
}

// serial.write(1, item, ...): bytes 0..255 and strings, in order.
int serialWrite(lua_State* L)
{
    if (!isFreeFor(callerAppId(L)))
        return refuse(L, "Locked");
    checkSerialNumber(L);
    UserSerialPort& port = UserSerialPort::instance();
    lua_Integer sent = 0;
    const int top = lua_gettop(L);
    for (int i = 2; i <= top; ++i) {
        uint8_t byte = 0;
        const uint8_t* bytes = &byte;
        size_t count = 1;
        if (lua_type(L, i) == LUA_TNUMBER) {
            const lua_Integer value = luaToTruncatedInteger(L, i);
            if (value < 0 || value > MaxByte)
                return luaL_error(L, "%s", "invalid number");
            byte = static_cast<uint8_t>(value);
        } else {
            luaL_checktype(L, i, LUA_TSTRING);
            bytes = reinterpret_cast<const uint8_t*>(lua_tolstring(L, i, &count));
            if (count == 0)
                continue;
        }
        if (!port.write(bytes, static_cast<uint32_t>(count)))
            return refuse(L, "Overflow");
        sent += static_cast<lua_Integer>(count);
    }
    lua_pushinteger(L, sent);
    return 1;
}

// The host's port names as serial.getPorts answers them. Listing the ports
// takes about 20 ms, so a list is kept for PortListLifetimeMs: a loop that
// asks again and again lists them once. Names longer than the room for one
// are left out, and ports beyond MaxListedPorts.
constexpr int64_t PortListLifetimeMs = 1000;
constexpr int MaxListedPorts = 256;
constexpr size_t PortNameBytes = 64;

struct PortList
{
    char names[MaxListedPorts][PortNameBytes] = {};
    int count = 0;
    int64_t listedAt = 0;
    bool listed = false;
};

const PortList& currentPorts()
{
    static PortList list;
    const int64_t now = hostClockMs();
    if (list.listed && now >= list.listedAt && now - list.listedAt < PortListLifetimeMs)
        return list;
    list.count = 0;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QByteArray name = info.portName().toUtf8();
        if (list.count < MaxListedPorts && static_cast<size_t>(name.size()) < PortNameBytes)
            std::memcpy(list.names[list.count++], name.constData(), name.size() + 1);
    }
    list.listedAt = now;
    list.listed = true;
    return list;
}

// serial.getPorts(): the names of the host's serial ports.
int serialGetPorts(lua_State* L)
{
    lua_cworkcheck(L); // before a listing
    const PortList& ports = currentPorts();
    lua_createtable(L, ports.count, 0);
    for (int i = 0; i < ports.count; ++i) {
        lua_pushstring(L, ports.names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// serial.setBaudrate(1, baud)
int serialSetBaudrate(lua_State* L)
{
    if (!isFreeFor(callerAppId(L)))
        return refuse(L, "Locked");
    checkSerialNumber(L);
    const auto baud = static_cast<int32_t>(luaCheckTruncatedInteger(L, 2));
    lua_pushboolean(L, UserSerialPort::instance().setBaudRate(baud));
    return 1;
}

const luaL_Reg serialFunctions[] = {
    {"init", serialInit},   {"deinit", serialDeinit},     {"onRead", serialOnRead},
    {"write", serialWrite}, {"getPorts", serialGetPorts}, {"setBaudrate", serialSetBaudrate},
    {nullptr, nullptr},
};

} // namespace

namespace lua_runtime {

LuaSerialOwner& luaSerialOwner()
{
    static LuaSerialOwner owner;
    return owner;
}

void resetLuaSerialPort()
{
    UserSerialPort::instance().reset();
    luaSerialOwner() = {};
}

} // namespace lua_runtime

void addSerialFunctions(lua_State* L)
{
    luaL_setfuncs(L, serialFunctions, 0);
}
