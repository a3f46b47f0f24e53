/*
 * Carries incoming bytes from the serial port and from devices into application callbacks. Both
 * services run the callback through callAppFunction, under the application that owns it. The
 * serial callback keeps its reference for further calls, while a device answer's reference is
 * released after its single call.
 */
#include "lua/LuaBusPolling.h"

#include "devices/bus/UserSerialPort.h"
#include "devices/registry/DeviceRegistry.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaSerialOwner.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"

#include <algorithm>

#include "lua.hpp"

namespace lua_runtime {

namespace {

constexpr int OwnerAppIdShift = 32;
constexpr uint64_t OwnerReferenceMask = 0xFFFFFFFFu;
constexpr uint8_t AnswerHeaderBytes = 3; // the third byte counts the bytes after them

// Pushes everything waiting in the port's receive ring as one string.
int pushReceivedBytes(lua_State* L, void* context)
{
    UserSerialPort& port = *static_cast<UserSerialPort*>(context);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    // Each round reads at most LUAL_BUFFERSIZE bytes, so a longer backlog is joined from several
    // reads.
    while (port.available() > 0) {
        char* room = luaL_prepbuffer(&buffer);
        luaL_addsize(&buffer, port.read(reinterpret_cast<uint8_t*>(room), LUAL_BUFFERSIZE));
    }
    luaL_pushresult(&buffer);
    return 1;
}

} // namespace

void pollLuaSerial()
{
    UserSerialPort& port = UserSerialPort::instance();
    if (!port.isOpened())
        return;
    const bool arrived = port.poll();
    const LuaSerialOwner owner = luaSerialOwner();
    if (owner.callbackRef == LuaNoReference) {
        // Without a callback the waiting bytes are dropped, so one registered later does not
        // receive them.
        port.rx().reset();
        return;
    }
    if (arrived)
        callAppFunction(owner.appId, owner.callbackRef, CallKind{"serial receive"},
                        pushReceivedBytes, &port);
}

void dispatchDeviceReplies()
{
    uint8_t answer[RequestSlot::PacketSize];
    for (;;) {
        uint64_t owner = 0;
        uint8_t length = 0;
        {
            // This scope ends before the callback runs, so application code never executes inside
            // the edit.
            ModelEdit edit(appConfig().model);
            if (!deviceRegistry().takeAppAnswer(&owner, answer, &length))
                return;
        }
        // The answer's own length byte may only shorten it.
        if (length >= AnswerHeaderBytes)
            length = static_cast<uint8_t>(std::min<int>(length, answer[2] + AnswerHeaderBytes));
        if (owner == 0)
            continue;
        // The owner packs two values: 0x0000123400000007 gives application 0x1234 and reference 7.
        const auto appId = static_cast<int32_t>(owner >> OwnerAppIdShift);
        const auto reference = static_cast<int32_t>(owner & OwnerReferenceMask);
        const CallKind call{"device answer"};
        // An answer of length zero still reaches the callback, but with no arguments.
        if (length > 0)
            callAppFunction(appId, reference, call, "S", answer, static_cast<int32_t>(length));
        else
            callAppFunction(appId, reference, call, "");
        // Each request took a reference of its own for its one answer.
        luaUnref(reference);
    }
}

} // namespace lua_runtime
