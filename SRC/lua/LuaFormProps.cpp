/*
 * Turns a script's property table into a RowProps, applies it to a control, and holds steps that
 * the form functions share, such as finding the caller's form and pushing an item's value. A key
 * that is found sets its bit in present, which tells an omitted key from one given with its
 * default value. Reading can raise a Lua error or run metamethods, so it has to come before a
 * widget is allocated or an item reference is relied on.
 */
#include "lua/LuaFormProps.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormComponent.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Textbox.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaSelectbox.h"
#include "lua/LuaTextArgument.h"
#include "lua/LuaTruncatedInteger.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "lua.hpp"

namespace {

constexpr int32_t DisplayGrid = 480;
constexpr int32_t AppGrid = 320;
constexpr int32_t Automatic = -1;

// Pushes the field `name` of the table at `index` when it has the type (a
// string also takes a number, as luaL_checkstring does); nil leaves it
// absent and pushes nothing.
bool fieldOfType(lua_State* L, int index, const char* name, int type)
{
    // This can run an __index metamethod. When the function returns true, the value is still on
    // the stack, and the caller has to pop it or keep it there.
    lua_getfield(L, index, name);
    const int found = lua_type(L, -1);
    if (found == LUA_TNIL) {
        lua_pop(L, 1);
        return false;
    }
    // Apart from that one exception the type has to match exactly: the string "12" is refused for
    // a number field.
    const bool accepted = found == type || (type == LUA_TSTRING && found == LUA_TNUMBER);
    if (!accepted)
        luaL_argerror(L, index,
                      lua_pushfstring(L, "%s expected for '%s'", lua_typename(L, type), name));
    return true;
}

// The text field `name` of the table at `index`, or null when absent. The
// text stays on the stack (a number converted in place), which keeps it until
// the calling function returns: the table alone does not, as a metamethod run
// by a later field may remove it from there and collect it.
const char* textField(lua_State* L, int index, const char* name)
{
    if (!fieldOfType(L, index, name, LUA_TSTRING))
        return nullptr;
    size_t bytes = 0;
    const char* text = lua_tolstring(L, -1, &bytes);
    luaChargeText(L, bytes);
    return text;
}

// An absent field leaves the default in place and its bit unset. The number is copied, so unlike a
// text it can be popped at once.
void readInteger(lua_State* L, int index, const char* name, RowProps& props, RowProps::Key key,
                 int32_t& out)
{
    if (!fieldOfType(L, index, name, LUA_TNUMBER))
        return;
    out = static_cast<int32_t>(luaToTruncatedInteger(L, -1));
    lua_pop(L, 1);
    props.present |= key;
}

void readBoolean(lua_State* L, int index, const char* name, RowProps& props, RowProps::Key key,
                 bool& out)
{
    if (!fieldOfType(L, index, name, LUA_TBOOLEAN))
        return;
    out = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    props.present |= key;
}

// Clamps before narrowing, which would wrap: 40000 gives 32767, and -5 gives 0. The automatic
// size, -1, passes through.
int16_t limitedSize(int32_t size)
{
    if (size == Automatic)
        return Automatic;
    return static_cast<int16_t>(std::clamp<int32_t>(size, 0, INT16_MAX));
}

} // namespace

RowProps::RowProps() : font(fontForRole(0)) {}

// The index has to be positive: the label's text stays on the stack while the later fields are
// read, so a negative index would then point at another value.
RowProps readRowProps(lua_State* L, int index)
{
    RowProps props;
    if (lua_isnoneornil(L, index))
        return props;
    luaL_checktype(L, index, LUA_TTABLE);
    if (const char* label = textField(L, index, "label")) {
        props.label = label;
        props.present |= RowProps::KeyLabel;
    }
    readInteger(L, index, "font", props, RowProps::KeyFont, props.font);
    readBoolean(L, index, "alignRight", props, RowProps::KeyAlignRight, props.alignRight);
    readBoolean(L, index, "enabled", props, RowProps::KeyEnabled, props.enabled);
    readBoolean(L, index, "visible", props, RowProps::KeyVisible, props.visible);
    readInteger(L, index, "width", props, RowProps::KeyWidth, props.width);
    readInteger(L, index, "height", props, RowProps::KeyHeight, props.height);
    readInteger(L, index, "padding", props, RowProps::KeyPadding, props.padding);
    return props;
}

// Scales from a grid of 320 to one of 480 and drops the fraction: 100 gives 150, and 7 gives 10.
int16_t scaledSize(int32_t size)
{
    if (size == Automatic)
        return Automatic;
    return limitedSize(static_cast<int32_t>(int64_t{size} * DisplayGrid / AppGrid));
}

int16_t pixelSize(int32_t size)
{
    return limitedSize(size);
}

// Made for new controls: it hides or disables but does not undo either. The width is set even when
// the key is absent, from the default in props.
void applyRowProps(FormComponent& control, const RowProps& props, bool withEnabled)
{
    if (!props.visible)
        control.setVisible(false);
    if (withEnabled && !props.enabled)
        control.setDisabled(true);
    control.width = scaledSize(props.width);
}

LuaAppForm* callerForm(lua_State* L)
{
    const LuaApp* app = lua_runtime::currentApp();
    if (!app)
        luaL_error(L, "App not running!");
    LuaAppForm* form = lua_runtime::currentLuaForm();
    // A form of another application counts as no form, and callers take null as nothing to do.
    return form && form->appId() == app->appId ? form : nullptr;
}

// luaL_ref pops its value, so the function is pushed once more and the argument stays in place.
// The reference has to be released with luaL_unref.
int32_t functionReference(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TFUNCTION)
        return LuaNoReference;
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// functionReference takes a value of another type as no function, so this check is what reports a
// wrong argument, false included.
void checkOptionalFunction(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TFUNCTION && type != LUA_TNIL && type != LUA_TNONE)
        luaL_argerror(L, index, "nil or function expected");
}

bool pushFormItemValue(lua_State* L, uint8_t kind, FormComponent* control, bool checkAsBoolean)
{
    switch (kind) {
    case ItemSelectbox:
        lua_pushinteger(L, static_cast<LuaSelectbox*>(control)->selected);
        return true;
    case ItemIntbox:
    case ItemWideIntbox:
        lua_pushinteger(L, static_cast<Intbox*>(control)->value);
        return true;
    case ItemCheckbox: {
        const bool checked =
            static_cast<Buttonbox*>(control)->icon == &builtinIcon(BuiltinIcon::Ok);
        if (checkAsBoolean)
            lua_pushboolean(L, checked);
        else
            lua_pushinteger(L, checked ? 1 : 0);
        return true;
    }
    case ItemInputbox: {
        const SwitchItem& source = static_cast<Inputbox*>(control)->source;
        // The script gets a copy of its own, so changing it leaves the box alone until setValue is
        // called. The metatable is what lets luaL_checkudata accept it there.
        void* copy = lua_newuserdata(L, sizeof(SwitchItem));
        std::memcpy(copy, &source, sizeof(SwitchItem));
        luaL_setmetatable(L, "SwitchItem");
        return true;
    }
    case ItemAudioFilebox:
        lua_pushstring(L, static_cast<AudioFilebox*>(control)->selectedName());
        return true;
    case ItemTextbox:
        lua_pushstring(L, static_cast<Textbox*>(control)->text.c_str());
        return true;
    // Nothing was pushed for a kind without a value, and false tells the caller so.
    default:
        return false;
    }
}
