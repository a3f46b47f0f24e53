/*
 * Shows one string of a Lua table as a form field and lets keys change it. option() accepts a key
 * only after optionCount() has walked up to it, and optionAt() then copies the string. selected is
 * what paint() shows, while savedIndex is what an edit falls back to. Enter starts the edit, the
 * arrow keys go through step(), and the release of a further Enter copies selected into
 * savedIndex; Esc runs setIndex(savedIndex) instead.
 */
#include "lua/LuaSelectbox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/ValueBox.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "platform/Locale.h"

#include "lua.hpp"

#include <algorithm>

namespace {

constexpr int32_t MarkSize = value_box::MarkSize;
constexpr int32_t MarkHalf = MarkSize / 2;
constexpr int32_t EditBoxLead = 2;
constexpr int32_t EditBoxExtra = 4;

} // namespace

LuaSelectbox::LuaSelectbox(int32_t options, int selectedIndex, int32_t boxFont)
    : font(boxFont), optionsRef(options), stateGeneration(lua_runtime::stateGeneration())
{
    padding = BoxPadding;
    flags = FlagEnabled;
    if (selectedIndex >= 1 && option(selectedIndex, shownText))
        selected = static_cast<int16_t>(selectedIndex);
    else
        shownText.clear();
    savedIndex = selected;
}

LuaSelectbox::~LuaSelectbox()
{
    // A reference number has a meaning only in the registry it came from. In a newer state the
    // same number may belong to other code, so it is released only while the generations match.
    if (luaState && lua_runtime::stateGeneration() == stateGeneration)
        luaL_unref(luaState, LUA_REGISTRYINDEX, optionsRef);
}

int LuaSelectbox::optionCount(int limit) const
{
    lua_State* L = luaState;
    if (!L || lua_runtime::stateGeneration() != stateGeneration)
        return 0;
    const int last = std::min(limit, static_cast<int>(MaxOptions));
    int count = 0;
    const int32_t reference = optionsRef;
    underRecoveryPoint([L, reference, last, &count] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        // The options end at the first key without a string.
        if (lua_type(L, -1) == LUA_TTABLE) {
            while (count < last) {
                const bool isText = lua_rawgeti(L, -1, count + 1) == LUA_TSTRING;
                lua_pop(L, 1);
                if (!isText)
                    break;
                ++count;
            }
        }
        lua_pop(L, 1);
    });
    // An error can break off the walk with count part of the way, so the number is dropped once
    // Lua is disabled.
    return luaStatus != LuaStatusDisabled ? count : 0;
}

bool LuaSelectbox::optionAt(int index, String& text) const
{
    lua_State* L = luaState;
    if (!L || index < 1 || index > MaxOptions || lua_runtime::stateGeneration() != stateGeneration)
        return false;
    bool found = false;
    const int32_t reference = optionsRef;
    underRecoveryPoint([L, reference, index, &text, &found] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        if (lua_type(L, -1) == LUA_TTABLE) {
            if (lua_rawgeti(L, -1, index) == LUA_TSTRING) {
                // Copied before the pop, since the pointer is guaranteed only while the string is
                // on the stack.
                text.assign(lua_tostring(L, -1));
                found = true;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    });
    return found && luaStatus != LuaStatusDisabled;
}

bool LuaSelectbox::option(int index, String& text) const
{
    // With strings at keys 1, 2 and 4, optionCount(4) stops at 2, so option 4 does not exist
    // although its key holds text. Index 501 fails too, as the count ends at 500.
    return index >= 1 && optionCount(index) == index && optionAt(index, text);
}

void LuaSelectbox::setIndex(int index)
{
    selected = static_cast<int16_t>(index);
    savedIndex = selected;
    if (index >= 1 && !option(index, shownText)) {
        shownText.clear();
        selected = 0;
        savedIndex = 0;
    }
}

void LuaSelectbox::setListMode(bool on)
{
    boxFlags = on ? (boxFlags | ListMode) : (boxFlags & ~ListMode);
}

void LuaSelectbox::setAlignRight(bool on)
{
    boxFlags = on ? (boxFlags | AlignRight) : (boxFlags & ~AlignRight);
}

int32_t LuaSelectbox::preferredHeight()
{
    return fontHeight(font);
}

void LuaSelectbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const uint32_t colour = themeColor(highlighted ? ColourHighlightText : ColourForeground);
    value_box::paintListMark(canvas, w - MarkSize - padding, fontHeight(font) / 2 - MarkHalf,
                             colour);

    // With a padding of 10 the text area ends 5 pixels before the mark.
    const int32_t clip = w - MarkSize - padding - padding / 2;
    if (clip <= 0)
        return;
    Canvas textArea(&canvas);
    textArea.setRect(0, 0, clip, h);
    const char* text =
        selected < 1 ? appLocale().text(TextId::Ellipsis).c_str() : shownText.c_str();
    const int32_t textW = textWidth(font, text);
    // Right-aligned text wider than clip gets a negative x and loses its beginning, not its end:
    // 130 pixels in 100 start at -30.
    const int32_t x = (boxFlags & AlignRight) ? clip - textW : padding;
    if (isEditing()) {
        // fillRect gets absolute coordinates and takes its colour from drawColor, while paintText
        // gets x relative to textArea.
        const Canvas::Point at = textArea.getAbsolutePosition();
        drawColor = themeColor(ColourAlert);
        if (textW + EditBoxExtra > 0 && h > 0)
            textArea.fillRect(at.x + x - EditBoxLead, at.y, textW + EditBoxExtra, h);
        value_box::paintText(textArea, x, 0, text, font | FONT_REVERSED,
                             themeColor(ColourEditText));
    } else {
        value_box::paintText(textArea, x, 0, text, font, colour);
    }
}

bool LuaSelectbox::step(int index)
{
    // Read into a local, so that a step past the last option leaves the shown text alone.
    // savedIndex keeps its value, which lets Esc undo the step.
    String text;
    if (index < 1 || !option(index, text))
        return false;
    selected = static_cast<int16_t>(index);
    shownText = text;
    notify();
    return true;
}

void LuaSelectbox::enter()
{
    if (boxFlags & ListMode) {
        if (value_box::runChoicePopup(FormTable::create(form_key::LuaSelect, this)))
            notify();
        setEditing(false);
        boxFlags &= ~EnterHeld;
    } else if (!isEditing()) {
        if (focus()) {
            setEditing(true);
            setIndex(savedIndex);
        }
    } else if (boxFlags & EnterHeld) {
        // Enter came again without a release. Clearing the flag keeps the coming release from
        // committing, so the edit goes on from option 1.
        boxFlags &= ~EnterHeld;
        step(1);
        value_box::endLongPress();
    } else {
        boxFlags |= EnterHeld;
    }
}

bool LuaSelectbox::handleEvent(int event, int /*repeat*/)
{
    if (event == KEY_RELEASED) {
        if (!(boxFlags & EnterHeld))
            return false;
        setEditing(false);
        boxFlags &= ~EnterHeld;
        savedIndex = selected;
        return true;
    }
    if (event == KEY_ENTER) {
        enter();
        return true;
    }
    // Another key between press and release cancels the pending commit. Release and Enter are
    // handled above because both still need the flag.
    boxFlags &= ~EnterHeld;
    switch (event) {
    case KEY_ESC:
        if (!isEditing())
            return false;
        setEditing(false);
        setIndex(savedIndex);
        notify();
        return true;
    case KEY_MENU:
        return true;
    case KEY_UP:
        if (!isEditing())
            return false;
        step(selected + 1);
        return true;
    case KEY_DOWN:
        if (!isEditing())
            return false;
        // Stepping down ends at 1: an edit can leave index 0 but cannot step back to it.
        if (selected > 1)
            step(selected - 1);
        return true;
    default:
        return false;
    }
}
