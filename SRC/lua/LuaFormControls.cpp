/*
 * Builds the rows and controls of a script's form from its Lua arguments. A builder checks its
 * arguments before it allocates a widget, because a Lua error leaves the function at once and the
 * widget would be lost. It returns no value when the caller has no open form or the form is full.
 * Otherwise the widget goes to addControl, which stores the change function in the registry, adds
 * the item to the form and returns its number to the script.
 */
#include "lua/LuaFormControls.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/ImageView.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "gui/widgets/Textbox.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaFormProps.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaSandbox.h"
#include "lua/LuaSelectbox.h"
#include "lua/LuaTextArgument.h"
#include "lua/LuaTruncatedInteger.h"
#include "platform/FileLayer.h"

#include <algorithm>
#include <cstdint>
#include <strings.h>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr int MinTextLength = 1;
constexpr int MaxTextLength = 63;
constexpr int MaxDecimals = 6;
constexpr int32_t NarrowMin = INT16_MIN;
constexpr int32_t NarrowMax = INT16_MAX;
constexpr int32_t IntboxMinChars = 0;

int32_t checkInt(lua_State* L, int index)
{
    return static_cast<int32_t>(luaCheckTruncatedInteger(L, index));
}

// The clamp comes before the cast, which alone would wrap: 300 gives 255 instead of 44, and -5
// gives 0 instead of 251.
uint8_t paddingOf(const RowProps& props)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(props.padding, 0, UINT8_MAX));
}

// What calls a control's change function.
enum class ChangeReport
{
    Notify, // every notification of the control
    Action, // its action alone: a check box, whose on-state a row's group sets
            // and notifies before the action (the box never shows that state)
};

// Adds the control with the change function at argument `functionIndex`
// (0: none) and pushes its item number; nothing when the form refused it.
int addControl(lua_State* L, LuaAppForm& form, uint8_t kind, FormComponent* control,
               int functionIndex, ChangeReport report = ChangeReport::Notify)
{
    // The reference keeps the function alive once the arguments of this call are gone; the form
    // gets it together with the item.
    const int32_t reference =
        functionIndex > 0 ? functionReference(L, functionIndex) : LuaNoReference;
    // The handler needs the item's number before addItem has given it, so it takes the current
    // count: with three items in the form, the new one is expected to be number 3. An Action
    // control gets no handler here; its own action calls the function.
    if (reference != LuaNoReference && report == ChangeReport::Notify) {
        const int number = form.itemCount();
        control->notifyHandler = [number, control] { callFormItemCallback(number, control); };
    }
    const int number = form.addItem(kind, control, reference);
    // A refused control has no item to hold the reference, so it is released here; otherwise the
    // function would stay in the registry and never be collected.
    if (number < 0) {
        if (reference != LuaNoReference)
            luaL_unref(L, LUA_REGISTRYINDEX, reference);
        return 0;
    }
    lua_pushinteger(L, number);
    return 1;
}

int formAddRow(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int32_t columns = checkInt(L, 1);
    if (!form || form->isFull())
        return 0;
    const int number = form->addRow(columns);
    if (number < 0)
        return 0;
    lua_pushinteger(L, number);
    return 1;
}

// Sizes are in display pixels and not scaled: 10 stays 10 here, where a width property of 10
// becomes 15.
int formAddSpacer(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int16_t width = pixelSize(checkInt(L, 1));
    const int16_t height = pixelSize(checkInt(L, 2));
    if (!form || form->isFull())
        return 0;
    return addControl(L, *form, ItemSpacer, new Spacer(width, height), 0);
}

int formAddLabel(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const RowProps props = readRowProps(L, 1);
    if (!form || form->isFull())
        return 0;
    auto* label = new Lbel(props.label, props.alignRight ? 1 : 0, paddingOf(props), props.font);
    applyRowProps(*label, props, false);
    return addControl(L, *form, ItemLabel, label, 0);
}

int formAddLink(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    checkOptionalFunction(L, 1);
    const RowProps props = readRowProps(L, 2);
    if (!form || form->isFull())
        return 0;
    auto* link = new TextLabel(props.label, props.alignRight, paddingOf(props), props.font);
    applyRowProps(*link, props, true);
    return addControl(L, *form, ItemLink, link, 1);
}

int formAddTextbox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const char* text = luaCheckText(L, 1);
    // A length of 0 becomes 1, and 200 becomes 63.
    const int32_t maxLength = std::clamp(checkInt(L, 2), MinTextLength, MaxTextLength);
    checkOptionalFunction(L, 3);
    const RowProps props = readRowProps(L, 4);
    if (!form || form->isFull())
        return 0;
    auto* box = new Textbox(String(text), maxLength, props.font, false);
    applyRowProps(*box, props, true);
    return addControl(L, *form, ItemTextbox, box, 3);
}

int formAddIntbox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    int32_t value = checkInt(L, 1);
    int32_t min = checkInt(L, 2);
    const int32_t max = checkInt(L, 3);
    int32_t defaultValue = checkInt(L, 4);
    const int32_t decimals = std::clamp(checkInt(L, 5), 0, MaxDecimals);
    const int32_t step = std::clamp(checkInt(L, 6), NarrowMin, NarrowMax);
    checkOptionalFunction(L, 7);
    const RowProps props = readRowProps(L, 8);
    if (!form || form->isFull())
        return 0;
    uint8_t kind = ItemWideIntbox;
    // When both bounds fit 16 bits, the values are forced into the range: min 100 with max 50
    // lowers min to 50, and default and value become 50 too. Min is lowered first, because
    // std::clamp is undefined for a lower bound above the upper one. A range of 0 to 100000 keeps
    // its values as given.
    if (min >= NarrowMin && max <= NarrowMax) {
        min = std::min(min, max);
        defaultValue = std::clamp(defaultValue, min, max);
        value = std::clamp(value, min, max);
        kind = ItemIntbox;
    }
    auto* box = new Intbox(min, max, defaultValue, step, IntboxMinChars, nullptr, props.font);
    // The change function is attached later, in addControl, so setting the first value does not
    // call it.
    box->setValue(value, true);
    box->setDecimals(decimals);
    if (props.has(RowProps::KeyLabel))
        box->setUnitText(props.label);
    applyRowProps(*box, props, true);
    return addControl(L, *form, kind, box, 7);
}

int formAddSelectbox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    luaL_checktype(L, 1, LUA_TTABLE);
    const int32_t selected = checkInt(L, 2);
    const bool listMode = lua_toboolean(L, 3) != 0;
    checkOptionalFunction(L, 4);
    const RowProps props = readRowProps(L, 5);
    if (!form || form->isFull())
        return 0;
    // luaL_ref pops what it stores, so the table is pushed once more. The reference keeps the
    // script's table from being collected; taken after the form test, it is not left behind by the
    // early return.
    lua_pushvalue(L, 1);
    auto* box = new LuaSelectbox(luaL_ref(L, LUA_REGISTRYINDEX), selected, props.font);
    box->setListMode(listMode);
    if (props.has(RowProps::KeyAlignRight))
        box->setAlignRight(props.alignRight);
    applyRowProps(*box, props, true);
    return addControl(L, *form, ItemSelectbox, box, 4);
}

// The address of the returned image is the state of a check box: toggleCheckbox and
// pushFormItemValue compare it, so a copy of the image would not do.
const ImageData& checkImage(bool checked)
{
    return builtinIcon(checked ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// Enter on a check box, in a row or not: the other image, then the change
// function, once.
void toggleCheckbox(Buttonbox& box)
{
    box.isChecked = 0;
    box.icon = &checkImage(box.icon != &checkImage(true));
    // The box does not hold its item number, so the form looks it up. With no current form the
    // image still changes, but no function runs.
    if (LuaAppForm* form = currentLuaForm())
        callFormItemCallback(form->itemNumberOf(&box), &box);
}

int formAddCheckbox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const bool checked = lua_toboolean(L, 1) != 0;
    checkOptionalFunction(L, 2);
    const RowProps props = readRowProps(L, 3);
    if (!form || form->isFull())
        return 0;
    auto* box = new Buttonbox(nullptr, &checkImage(checked), fontForRole(0));
    box->alignment = Buttonbox::AlignRight; // at the end of the row, with the other values
    // The handler belongs to the box it points to, so the pointer is good for as long as the
    // handler exists.
    box->actionHandler = [box] { toggleCheckbox(*box); };
    applyRowProps(*box, props, true);
    return addControl(L, *form, ItemCheckbox, box, 2, ChangeReport::Action);
}

int formAddInputbox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    auto* source = lua_isnoneornil(L, 1)
                       ? nullptr
                       : static_cast<SwitchItem*>(luaL_checkudata(L, 1, "SwitchItem"));
    const bool proportional = lua_toboolean(L, 2) != 0;
    checkOptionalFunction(L, 3);
    const RowProps props = readRowProps(L, 4);
    if (!form || form->isFull())
        return 0;
    const SwitchItem empty(true);
    // Changes the script's own SwitchItem, not a copy, so the script sees the new flags as well.
    // When proportional use is not allowed, the source also loses FlagProportional.
    if (source) {
        if (proportional)
            source->flags |= SwitchItem::FlagProportionalAllowed;
        else
            source->flags &= ~(SwitchItem::FlagProportional | SwitchItem::FlagProportionalAllowed);
    }
    auto* box = new Inputbox(source ? source : &empty, props.font);
    applyRowProps(*box, props, true);
    return addControl(L, *form, ItemInputbox, box, 3);
}

int formAddAudioFilebox(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const char* name = luaL_checkstring(L, 1);
    checkOptionalFunction(L, 2);
    const RowProps props = readRowProps(L, 3);
    if (!form || form->isFull())
        return 0;
    const Vector<const char*>& names = form->audioFileNames();
    auto* box = new AudioFilebox(names.begin(), names.count(), props.font);
    // audioFileIndex searches audioFiles() while the box is given audioFileNames(), so both must
    // list the files in the same order. A name that is not found selects entry 0.
    box->select(audioFileIndex(*form, name));
    applyRowProps(*box, props, true);
    return addControl(L, *form, ItemAudioFilebox, box, 2);
}

bool isBitmapFile(const char* name)
{
    return strcasecmp(fileExtension(name), "bmp") == 0;
}

int formAddIcon(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const char* name = luaL_checkstring(L, 1);
    const RowProps props = readRowProps(L, 2);
    // A name that begins with a colon is not checked as an application path; other names are,
    // before the widget exists.
    if (name[0] != ':')
        luaCheckAppPath(L, name);
    if (!form || form->isFull())
        return 0;
    const uint8_t mode = isBitmapFile(name) ? 0 : ImageView::ModePicture;
    auto* view = new ImageView(name, mode, props.font);
    applyRowProps(*view, props, true);
    // A height of 0 leaves only the width set above. Otherwise both sizes are scaled: a height of
    // 80 gives 120 pixels.
    if (props.height != 0)
        view->setSize(scaledSize(props.width), scaledSize(props.height), paddingOf(props));
    return addControl(L, *form, ItemIcon, view, 0);
}

// luaL_setfuncs stops at the null pair, which has to stay last.
const luaL_Reg controlFunctions[] = {
    {"addRow", formAddRow},
    {"addSpacer", formAddSpacer},
    {"addLabel", formAddLabel},
    {"addLink", formAddLink},
    {"addTextbox", formAddTextbox},
    {"addIntbox", formAddIntbox},
    {"addSelectbox", formAddSelectbox},
    {"addCheckbox", formAddCheckbox},
    {"addInputbox", formAddInputbox},
    {"addAudioFilebox", formAddAudioFilebox},
    {"addIcon", formAddIcon},
    {nullptr, nullptr},
};

} // namespace

int audioFileIndex(LuaAppForm& form, const char* name)
{
    const int found = form.audioFiles().find(name);
    return found < 0 ? 0 : found;
}

void addFormControlFunctions(lua_State* L)
{
    luaL_setfuncs(L, controlFunctions, 0);
}
