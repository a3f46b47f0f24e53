/*
 * Lets a running Lua app claim forms, telemetry slots, model controls and log variables, and store
 * values under keys. Callbacks are held as registry references in the slot they belong to, and a
 * reference is released before its slot is overwritten or reset. Functions called from Lua first
 * fetch the current app and raise an error if there is none; its id then decides which controls
 * and log variables it may change. Wrong argument types raise an error before anything is changed,
 * while a claim that is refused returns nothing.
 */
#include "lua/LuaSystemRegistrations.h"

#include "lua/LuaAppCalls.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaStoredValue.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"

#include <cstdio>
#include <cstring>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr int LabelLimit = 31;
constexpr int ShortLabelBytes = 3;
constexpr size_t StoredTextLimit = 63;
constexpr lua_Integer MaxArrayElements = 32;
constexpr int FirstOptionalFunction = 5;
constexpr int LastOptionalFunction = 7;

// A single form shared by the apps: registerForm fills it for menu 0 and refuses while it is
// taken. It is free when owner and slot index are both 0.
PendingAppForm pending;

LuaApp& requireApp(lua_State* L)
{
    LuaApp* app = currentApp();
    // luaL_error does not return, so the dereference below is reached with a valid pointer.
    if (!app)
        luaL_error(L, "App not running!");
    return *app;
}

void release(lua_State* L, int32_t& reference)
{
    // Resetting the reference makes a second release do nothing. Without that, luaL_unref could
    // free an entry since given to another function.
    if (reference != LuaNoReference)
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
    reference = LuaNoReference;
}

void releaseForm(lua_State* L, AppFormSlot& slot)
{
    release(L, slot.initRef);
    release(L, slot.keyRef);
    release(L, slot.printRef);
    release(L, slot.closeRef);
}

// Argument `index` must be a function, or nil when `optional`; absent counts
// as nil only for optional arguments.
void checkFunction(lua_State* L, int index, bool optional)
{
    const int type = lua_type(L, index);
    // An explicit nil passes whatever `optional` says; the flag decides whether the argument may
    // be missing altogether.
    if (type == LUA_TFUNCTION || (type == LUA_TNIL && index <= lua_gettop(L)) ||
        (optional && type == LUA_TNONE))
        return;
    luaL_argerror(L, index, "nil or function expected");
}

int32_t referenceOf(lua_State* L, int index)
{
    // Nil and missing arguments end up as LuaNoReference, which release skips.
    if (lua_type(L, index) != LUA_TFUNCTION)
        return LuaNoReference;
    // luaL_ref pops what it stores, so a copy is pushed and the arguments stay at their indexes.
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Stores the label unless it is too long (the slot keeps the old one).
void setLabel(String& label, const char* text)
{
    // Counted in bytes: 31 are stored, 32 are not.
    if (std::strlen(text) <= static_cast<size_t>(LabelLimit))
        label.assign(text);
}

// Stores a form in one of the app's own slots or, for menu 0, in the pending form. Answers the
// index it was given, or nothing when that index is out of range or the pending form is taken.
int registerForm(lua_State* L)
{
    LuaApp& app = requireApp(L);
    const lua_Integer index = luaCheckTruncatedInteger(L, 1);
    const lua_Integer menu = luaCheckTruncatedInteger(L, 2);
    const char* label = luaL_checkstring(L, 3);
    checkFunction(L, 4, false);
    // The callbacks are checked before a slot is touched, so an error leaves an earlier form
    // intact.
    for (int argument = FirstOptionalFunction; argument <= LastOptionalFunction; ++argument)
        checkFunction(L, argument, true);
    AppFormSlot* slot = nullptr;
    if (menu != 0) {
        if (index != 1 && index != 2)
            return 0;
        slot = &app.forms[index - 1];
        // When a form is replaced, its functions must be let go before the references are
        // overwritten below, or they would stay in the registry.
        releaseForm(L, *slot);
        slot->index = static_cast<uint8_t>(index);
    } else {
        if (pending.owner != 0 || pending.slot.index != 0)
            return 0;
        slot = &pending.slot;
        // The index argument plays no part here: the pending slot gets 1 whatever the caller
        // passed.
        slot->index = 1;
        pending.owner = app.appId;
    }
    slot->menu = static_cast<uint8_t>(menu);
    setLabel(slot->label, label);
    slot->initRef = referenceOf(L, 4);
    slot->keyRef = referenceOf(L, 5);
    slot->printRef = referenceOf(L, 6);
    slot->closeRef = referenceOf(L, 7);
    lua_pushinteger(L, index);
    return 1;
}

// The slot of argument 1 (1 or 2), or null.
template <class Slot> Slot* slotArgument(lua_State* L, Slot (&slots)[LuaApp::Slots])
{
    const lua_Integer index = luaCheckTruncatedInteger(L, 1);
    // Compared as a full lua_Integer, so a huge number is not cut down to a valid index; 0 and 3
    // give null.
    return index == 1 || index == 2 ? &slots[index - 1] : nullptr;
}

int unregisterForm(lua_State* L)
{
    // requireApp runs while the arguments are evaluated, so a missing app is reported before the
    // index is read.
    if (AppFormSlot* slot = slotArgument(L, requireApp(L).forms)) {
        releaseForm(L, *slot);
        *slot = AppFormSlot();
    }
    return 0;
}

int registerTelemetry(lua_State* L)
{
    LuaApp& app = requireApp(L);
    const lua_Integer index = luaCheckTruncatedInteger(L, 1);
    const char* label = luaL_checkstring(L, 2);
    const lua_Integer size = luaCheckTruncatedInteger(L, 3);
    if (index != 1 && index != 2)
        return 0;
    // Comes after the index test: index 3 with a bad callback returns nothing instead of raising
    // an error.
    checkFunction(L, 4, false);
    AppTelemetrySlot& slot = app.telemetry[index - 1];
    // The last check has passed, so the old function is let go when its replacement is certain.
    release(L, slot.printRef);
    setLabel(slot.label, label);
    slot.sizeCode = static_cast<uint8_t>(size);
    slot.index = static_cast<uint8_t>(index);
    slot.printRef = referenceOf(L, 4);
    lua_pushinteger(L, index);
    return 1;
}

int unregisterTelemetry(lua_State* L)
{
    if (AppTelemetrySlot* slot = slotArgument(L, requireApp(L).telemetry)) {
        release(L, slot->printRef);
        *slot = AppTelemetrySlot();
    }
    return 0;
}

// Raises an error on a bad index, unlike slotArgument, so it has to run before a ModelEdit is
// opened.
int checkControlIndex(lua_State* L)
{
    const lua_Integer index = luaCheckTruncatedInteger(L, 1);
    if (index < 1 || index > LuaControl::Count)
        luaL_argerror(L, 1, "Index out of range");
    return static_cast<int>(index);
}

// The model is edited after every argument check: no Lua error may leave an
// edit open.
int registerControl(lua_State* L)
{
    const int32_t appId = requireApp(L).appId;
    const int index = checkControlIndex(L);
    const char* label = luaL_checkstring(L, 2);
    const char* shortLabel = luaL_checkstring(L, 3);
    // Carries the outcome out of the block, so that nothing is pushed while the edit is open.
    bool claimed = false;
    {
        Model& model = appConfig().model;
        ModelEdit edit(model);
        LuaControl& control = model.luaControls[index - 1];
        // Ownership takes both fields. An app may register its own control again, and a control
        // with owner 0 and index 0 is free to claim.
        const bool own = control.ownerAppId == appId && control.index == index;
        if (own || (control.ownerAppId == 0 && control.index == 0)) {
            if (!own) {
                control.ownerAppId = appId;
                control.index = static_cast<uint8_t>(index);
                edit.markChanged();
            }
            // Kept in the runtime, apart from ownership: setControl refuses even an owned control
            // while this is not set.
            model.runtime.luaControls[index - 1].registered = true;
            control.label.assign(label);
            // At most three bytes are copied, so "Gear" keeps no more than "Gea".
            std::snprintf(control.shortLabel, sizeof control.shortLabel, "%.*s", ShortLabelBytes,
                          shortLabel);
            claimed = true;
        }
    }
    if (!claimed)
        return 0;
    lua_pushinteger(L, index);
    return 1;
}

int unregisterControl(lua_State* L)
{
    const int32_t appId = requireApp(L).appId;
    const int index = checkControlIndex(L);
    Model& model = appConfig().model;
    ModelEdit edit(model);
    LuaControl& control = model.luaControls[index - 1];
    // A control that belongs to another app is left alone without an error.
    if (control.ownerAppId == appId && control.index == index) {
        control.ownerAppId = 0;
        control.index = 0;
        control.label.clear();
        control.shortLabel[0] = '\0';
        LuaControlRuntime& runtime = model.runtime.luaControls[index - 1];
        // The runtime is reset together with the record, so a later owner does not inherit its
        // state.
        runtime = LuaControlRuntime();
        edit.markChanged();
    }
    return 0;
}

int setControl(lua_State* L)
{
    const int32_t appId = requireApp(L).appId;
    const int index = checkControlIndex(L);
    const auto value = static_cast<float>(luaL_checknumber(L, 2));
    const auto time = static_cast<int32_t>(luaCheckTruncatedInteger(L, 3));
    const auto mode = static_cast<uint8_t>(luaOptTruncatedInteger(L, 4, 0));
    bool set = false;
    {
        Model& model = appConfig().model;
        ModelEdit edit(model);
        const LuaControl& control = model.luaControls[index - 1];
        LuaControlRuntime& runtime = model.runtime.luaControls[index - 1];
        // The target goes into the runtime, not the model record, so the edit is not marked as
        // changed.
        if (control.ownerAppId == appId && control.index == index && runtime.registered) {
            runtime.setTarget(value, time, mode);
            set = true;
        }
    }
    if (!set)
        return 0;
    lua_pushboolean(L, 1);
    return 1;
}

int registerLogVariable(lua_State* L)
{
    const int32_t appId = requireApp(L).appId;
    // Comes before the arguments are read, so while the model is logging even wrong ones give no
    // error.
    if (appConfig().model.isLogging())
        return 0;
    const char* name = luaL_checkstring(L, 1);
    const char* unit = luaL_checkstring(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // A full table still takes a variable if one of its slots has no owner. Finding out before
    // luaL_ref means a refusal leaves no function in the registry.
    if (logVariableCount() >= MaxLogVariables) {
        bool anyFree = false;
        // Log variables are numbered from 1.
        for (int slot = 1; slot <= logVariableCount(); ++slot)
            anyFree = anyFree || logVariable(slot)->owner == 0;
        if (!anyFree)
            return 0;
    }
    LuaLogVariable variable;
    variable.owner = appId;
    std::snprintf(variable.name, sizeof variable.name, "%s", name);
    std::snprintf(variable.unit, sizeof variable.unit, "%s", unit);
    lua_pushvalue(L, 3);
    variable.function = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushinteger(L, addLogVariable(variable));
    return 1;
}

int unregisterLogVariable(lua_State* L)
{
    const int32_t appId = requireApp(L).appId;
    LuaLogVariable* variable = logVariable(static_cast<int>(luaCheckTruncatedInteger(L, 1)));
    if (!variable || variable->owner != appId)
        return 0;
    // release resets the reference it is given, so it gets a copy; the whole entry is reset right
    // after.
    int32_t reference = variable->function;
    release(L, reference);
    *variable = LuaLogVariable();
    return 0;
}

// Accepts up to 63 bytes, none of them below the space: tabs, line breaks and zero bytes are
// refused, an empty text passes.
bool isStoredText(const char* text, size_t length)
{
    if (length > StoredTextLimit)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // Without the cast, bytes from 128 up could count as negative, and UTF-8 letters would be
        // refused.
        if (static_cast<unsigned char>(text[i]) < ' ')
            return false;
    }
    return true;
}

// Accepts a table whose keys come from lua_next as 1, 2, 3 and so on up to 32, with numbers or
// storable strings as values. An empty table passes; one with keys 1 and 3 fails at 3, where 2 is
// expected. `index` must be absolute, because the loop pushes onto the stack.
bool isStoredArray(lua_State* L, int index)
{
    lua_Integer expected = 1;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        bool valid = lua_isinteger(L, -2) && lua_tointeger(L, -2) == expected &&
                     expected <= MaxArrayElements;
        // The type is tested first because lua_tolstring would turn a number into a string in
        // place.
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            valid = valid && isStoredText(text, length);
        } else {
            valid = valid && lua_type(L, -1) == LUA_TNUMBER;
        }
        // The value goes and the key stays for the next lua_next. On failure the key is popped as
        // well, leaving the stack as it was.
        lua_pop(L, 1);
        if (!valid) {
            lua_pop(L, 1);
            return false;
        }
        ++expected;
    }
    return true;
}

// Pushes what pSave stores for the value at `index`: the value itself, an
// array as a copy (numbers stay as given: the model file writer makes them
// integers).
void pushStoredValue(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE) {
        lua_pushvalue(L, index);
        return;
    }
    // isStoredArray has found the keys to be 1..n, so the raw length is the element count. Copying
    // keeps later changes to the script's table out of the stored data.
    const lua_Integer elements = static_cast<lua_Integer>(lua_rawlen(L, index));
    lua_createtable(L, static_cast<int>(elements), 0);
    for (lua_Integer i = 1; i <= elements; ++i) {
        lua_rawgeti(L, index, i);
        lua_rawseti(L, -2, i);
    }
}

// Stores argument 2 under the key in argument 1 and answers true. A type that cannot be stored
// raises an error; a key, text or array outside the limits gives no result and stores nothing.
int pSave(lua_State* L)
{
    LuaApp& app = requireApp(L);
    const int type = lua_type(L, 2);
    const bool storable = type == LUA_TNIL || type == LUA_TNUMBER || type == LUA_TSTRING ||
                          type == LUA_TTABLE ||
                          (type == LUA_TUSERDATA && luaL_testudata(L, 2, SwitchItemMetatable));
    if (!storable)
        return luaL_error(L, "Integer, string, array or SwitchItem expected!");
    size_t keyLength = 0;
    const char* key = luaL_checklstring(L, 1, &keyLength);
    // lua_cwork is given the size before the pass over that many bytes; the array and text below
    // follow the same order.
    lua_cwork(L, 0, keyLength);
    // lua_setfield takes a zero-terminated key, so a zero byte inside would cut it short; this
    // check rules that out.
    if (!isStoredText(key, keyLength))
        return 0;
    if (type == LUA_TTABLE)
        lua_cwork(L, lua_rawlen(L, 2), 0); // checked, then copied
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, 2, &length);
        lua_cwork(L, 0, length);
        if (!isStoredText(text, length))
            return 0;
    }
    if (type == LUA_TTABLE && !isStoredArray(L, 2))
        return 0;
    // The data table is made on the first save that passes the checks, and the registry keeps it
    // alive.
    if (app.dataRef == LuaNoReference) {
        lua_newtable(L);
        app.dataRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, app.dataRef);
    pushStoredValue(L, 2);
    // Storing nil removes the key, so pLoad then gives its default.
    lua_setfield(L, -2, key);
    lua_pushboolean(L, 1);
    return 1;
}

int pLoad(lua_State* L)
{
    const LuaApp& app = requireApp(L);
    // Counted before the pushes below raise the top.
    const bool withDefault = lua_gettop(L) >= 2;
    if (app.dataRef != LuaNoReference && lua_type(L, 1) == LUA_TSTRING) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, app.dataRef);
        // When the key is missing, the table and the nil stay on the stack without harm: index 2
        // still means the default, and Lua takes just the top value as the result.
        if (lua_type(L, -1) == LUA_TTABLE && lua_getfield(L, -1, lua_tostring(L, 1)) != LUA_TNIL)
            return 1;
    }
    if (!withDefault)
        return 0;
    lua_pushvalue(L, 2);
    return 1;
}

const luaL_Reg registrations[] = {
    {"registerForm", registerForm},
    {"unregisterForm", unregisterForm},
    {"registerTelemetry", registerTelemetry},
    {"unregisterTelemetry", unregisterTelemetry},
    {"registerControl", registerControl},
    {"unregisterControl", unregisterControl},
    {"setControl", setControl},
    {"registerLogVariable", registerLogVariable},
    {"unregisterLogVariable", unregisterLogVariable},
    {"pLoad", pLoad},
    {"pSave", pSave},
    {nullptr, nullptr},
};

} // namespace

namespace lua_runtime {

// Hands out the object itself, so a caller's changes count in registerForm's check.
PendingAppForm& pendingAppForm()
{
    return pending;
}

void clearPendingAppForm()
{
    // Without a Lua state there is no registry to release from, and the form is simply reset.
    if (luaState)
        releaseForm(luaState, pending.slot);
    pending = PendingAppForm();
}

} // namespace lua_runtime

void addSystemRegistrations(lua_State* L)
{
    luaL_setfuncs(L, registrations, 0);
}
