/*
 * Lets a script read and change the items, buttons, title and focus of its open form, and ask
 * modal questions. The kind stored with an item tells which widget its control pointer is cast to,
 * so kind and widget have to match. Where a function needs the form, callerForm finds it, and an
 * application that does not own the current form changes nothing. The functions for questions
 * share questionGuard, which lets one question be open at a time.
 */
#include "graphics/BuiltinIcons.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/TextLabel.h"
#include "gui/widgets/Textbox.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaCallFrames.h"
#include "lua/LuaFormControls.h"
#include "lua/LuaFormProps.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaSelectbox.h"
#include "lua/LuaTextArgument.h"
#include "lua/LuaTruncatedInteger.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "lua.hpp"

namespace {

constexpr int QuestionBusy = -1;
constexpr int DefaultReinitId = 1;

// Set while a question of an application is open.
bool questionGuard = false;

// luaL_error does not return, so the pointer is not null below it. The reference points into the
// form's items and may go stale when an item is added, so it must not be kept across code that can
// run the script.
LuaFormItem& checkItem(lua_State* L, LuaAppForm& form)
{
    LuaFormItem* item = form.item(static_cast<int>(luaCheckTruncatedInteger(L, 1)));
    if (!item)
        luaL_error(L, "Item doesn't exist");
    return *item;
}

// Nil and unknown numbers give no value instead of the error that checkItem raises. The false
// makes a check box return 1 or 0, not a boolean.
int formGetValue(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    if (!form || lua_isnoneornil(L, 1))
        return 0;
    const LuaFormItem* item = form->item(static_cast<int>(luaCheckTruncatedInteger(L, 1)));
    if (!item)
        return 0;
    return pushFormItemValue(L, item->kind, item->control, false) ? 1 : 0;
}

void setInputSource(lua_State* L, Inputbox& box)
{
    if (lua_isnoneornil(L, 2)) {
        // The permission for proportional sources is read before the source is overwritten, so
        // clearing the source keeps it. A source given by the script brings its own flags instead.
        const bool allowed = (box.source.flags & SwitchItem::FlagProportionalAllowed) != 0;
        box.source = SwitchItem(allowed);
        return;
    }
    box.source = *static_cast<const SwitchItem*>(luaL_checkudata(L, 2, "SwitchItem"));
}

int formSetValue(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    if (!form)
        return 0;
    const LuaFormItem& item = checkItem(L, *form);
    FormComponent* control = item.control;
    switch (item.kind) {
    case ItemSelectbox:
        static_cast<LuaSelectbox*>(control)->setIndex(
            static_cast<int>(luaCheckTruncatedInteger(L, 2)));
        break;
    case ItemIntbox:
    case ItemWideIntbox:
        static_cast<Intbox*>(control)->setValue(
            static_cast<int32_t>(luaCheckTruncatedInteger(L, 2)), true);
        break;
    // The image is the state of a check box, and formGetValue compares its address, so it has to
    // be one of builtinIcon's images. Setting it here does not call the change function.
    case ItemCheckbox:
        static_cast<Buttonbox*>(control)->icon =
            &builtinIcon(lua_toboolean(L, 2) ? BuiltinIcon::Ok : BuiltinIcon::Cross);
        break;
    case ItemInputbox:
        setInputSource(L, *static_cast<Inputbox*>(control));
        break;
    case ItemAudioFilebox:
        static_cast<AudioFilebox*>(control)->select(audioFileIndex(*form, luaL_checkstring(L, 2)));
        break;
    case ItemTextbox:
        static_cast<Textbox*>(control)->text.assign(luaCheckText(L, 2));
        break;
    // Spacers, labels, links and icons have no value to set, so the call leaves them as they are.
    default:
        break;
    }
    return 0;
}

// Only keys present in the table are applied, so an omitted one leaves the control's text or
// alignment as it was. A key that the kind has no use for is passed over.
void applyTextProps(uint8_t kind, FormComponent* control, const RowProps& props)
{
    switch (kind) {
    case ItemLabel: {
        auto* label = static_cast<Lbel*>(control);
        if (props.has(RowProps::KeyLabel))
            label->text.assign(props.label);
        if (props.has(RowProps::KeyAlignRight))
            label->setAlignment(props.alignRight ? 1 : 0);
        break;
    }
    case ItemLink: {
        auto* link = static_cast<TextLabel*>(control);
        if (props.has(RowProps::KeyLabel))
            link->text.assign(props.label);
        if (props.has(RowProps::KeyAlignRight)) {
            // Changes the alignment bit alone and keeps the other text flags.
            link->textFlags = props.alignRight ? (link->textFlags | TextLabel::RightAligned)
                                               : (link->textFlags & ~TextLabel::RightAligned);
        }
        break;
    }
    case ItemSelectbox:
        if (props.has(RowProps::KeyAlignRight))
            static_cast<LuaSelectbox*>(control)->setAlignRight(props.alignRight);
        break;
    case ItemIntbox:
    case ItemWideIntbox:
        if (props.has(RowProps::KeyLabel))
            static_cast<Intbox*>(control)->setUnitText(props.label);
        break;
    default:
        break;
    }
}

int formSetProperties(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    if (!form)
        return 0;
    // Reports a missing item before the properties are read. The result is not kept, because
    // reading the properties can make it stale.
    checkItem(L, *form);
    const RowProps props = readRowProps(L, 2);
    // The properties' metamethods may have added items, moving them all.
    const LuaFormItem& item = checkItem(L, *form);
    // Unlike applyRowProps, which only hides or disables, this passes the value both ways, so a
    // hidden control can be shown again. Testing the key keeps an omitted property from applying
    // its default.
    if (props.has(RowProps::KeyVisible))
        item.control->setVisible(props.visible);
    if (props.has(RowProps::KeyEnabled))
        item.control->setDisabled(!props.enabled);
    applyTextProps(item.kind, item.control, props);
    return 0;
}

int formSetButton(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int index = static_cast<int>(luaCheckTruncatedInteger(L, 1));
    const char* label = luaCheckText(L, 2);
    const int state = static_cast<int>(luaOptTruncatedInteger(L, 3, LuaAppForm::ButtonDisabled));
    // The script gets 1 when the button was set and no value when the form refused it.
    if (!form || !form->setButton(index, label, state))
        return 0;
    lua_pushinteger(L, 1);
    return 1;
}

int formGetButton(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int index = static_cast<int>(luaCheckTruncatedInteger(L, 1));
    const char* label = nullptr;
    int state = 0;
    if (!form || !form->button(index, &label, &state))
        return 0;
    lua_pushstring(L, label);
    lua_pushinteger(L, state);
    return 2;
}

int formGetActiveForm(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    if (!form)
        return 0;
    lua_pushinteger(L, form->formIndex());
    return 1;
}

int formGetFocusedRow(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    if (!form)
        return 0;
    lua_pushinteger(L, form->focusedRow());
    return 1;
}

int formSetFocusedRow(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int row = static_cast<int>(luaCheckTruncatedInteger(L, 1));
    if (form)
        form->setFocusedRow(row);
    return 0;
}

int formClose(lua_State* L)
{
    if (LuaAppForm* form = callerForm(L))
        form->requestClose();
    return 0;
}

int formReinit(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const int id = static_cast<int>(luaOptTruncatedInteger(L, 1, DefaultReinitId));
    if (form)
        form->requestReinit(id);
    return 0;
}

int formPreventDefault(lua_State* L)
{
    if (LuaAppForm* form = callerForm(L))
        form->preventDefault();
    return 0;
}

int formWaitForRelease(lua_State* L)
{
    // The wait is set on the screen manager, not on the form; the form test only limits the call
    // to the application that owns the current form.
    if (callerForm(L))
        screenManager().setWaitRelease();
    return 0;
}

int formSetTitle(lua_State* L)
{
    LuaAppForm* form = callerForm(L);
    const char* text = luaCheckText(L, 1);
    if (!form)
        return 0;
    lua_pushboolean(L, form->setTitleText(text));
    return 1;
}

// Shows the message box modally: 1 for Yes/Ok, 0 for No, -1 when it could
// not be shown.
int showQuestion(const char* title, const char* text, const char* extra, int32_t timeoutMs,
                 bool okOnly, int32_t keyDelayMs)
{
    const String titleText(title);
    const String bodyText(text);
    const String extraText(extra);
    ScreenManager& manager = screenManager();
    // roads: allow message-box - form.question sets the timeout, OK-only box and key delay
    std::unique_ptr<Form> box = loopServices().createMessageBox(titleText, bodyText, extraText,
                                                                timeoutMs, !okOnly, keyDelayMs);
    // The box is modal, so the push returns once it is closed. lastResult is read only after
    // PushDone, since after a refused push it is not the answer of this box.
    const int pushed = manager.pushForm(std::move(box), true);
    if (pushed != ScreenManager::PushDone)
        return QuestionBusy;
    return manager.lastResult != 0 ? 1 : 0;
}

int formQuestion(lua_State* L)
{
    // Tested before the arguments, so a nested question returns -1 whatever it was given. The
    // guard stays set while the box's loop runs, and so turns away questions asked by application
    // code that the loop calls.
    if (questionGuard) {
        lua_pushinteger(L, QuestionBusy);
        return 1;
    }
    // The arguments are read before the guard is set and the frame pushed: a Lua error after that
    // point would skip the lines that undo both and leave questions blocked.
    const char* title = luaCheckText(L, 1);
    const char* text = luaOptText(L, 2, "");
    const char* extra = luaOptText(L, 3, "");
    const auto timeoutMs = static_cast<int32_t>(luaOptTruncatedInteger(L, 4, 0));
    const bool okOnly = lua_toboolean(L, 5) != 0;
    const auto keyDelayMs = static_cast<int32_t>(luaOptTruncatedInteger(L, 6, 0));
    // Once the end of Lua is pending, it is taken as soon as the stack
    // unwinds: no question holds it.
    if (lua_runtime::luaEndPending()) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // The box runs the firmware's loop inside this call: a frame of the
    // firmware's own, so its ticks and frames are not the caller's time.
    if (!lua_runtime::pushFrame(nullptr, {lua_runtime::FrameKind::FirmwareLoop})) {
        lua_pushinteger(L, QuestionBusy);
        return 1;
    }
    questionGuard = true;
    const int answer = showQuestion(title, text, extra, timeoutMs, okOnly, keyDelayMs);
    questionGuard = false;
    lua_runtime::popFrame();
    lua_pushinteger(L, answer);
    return 1;
}

const luaL_Reg formFunctions[] = {
    {"getValue", formGetValue},
    {"setValue", formSetValue},
    {"setProperties", formSetProperties},
    {"setButton", formSetButton},
    {"getButton", formGetButton},
    {"getActiveForm", formGetActiveForm},
    {"getFocusedRow", formGetFocusedRow},
    {"setFocusedRow", formSetFocusedRow},
    {"close", formClose},
    {"reinit", formReinit},
    {"preventDefault", formPreventDefault},
    {"waitForRelease", formWaitForRelease},
    {"setTitle", formSetTitle},
    {"question", formQuestion},
    {nullptr, nullptr},
};

} // namespace

// Uses the same guard as an open question, so form.question answers -1 without showing a box;
// addFormFunctions lifts the block.
void blockFormQuestions()
{
    questionGuard = true;
}

void addFormFunctions(lua_State* L)
{
    // Clears a guard left set by blockFormQuestions, which would otherwise make form.question
    // return -1 from the start.
    questionGuard = false;
    addFormControlFunctions(L);
    luaL_setfuncs(L, formFunctions, 0);
}
