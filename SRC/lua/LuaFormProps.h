#pragma once

#include <cstdint>

class FormComponent;
class LuaAppForm;
struct lua_State;

// Helpers the form library's functions share: the form they act on, the
// row properties table and the sizes on the 320-pixel grid of applications.

// The properties table of an add function (all optional).
struct RowProps
{
    enum Key : uint8_t
    {
        KeyLabel = 0x01,
        KeyFont = 0x02,
        KeyAlignRight = 0x04,
        KeyEnabled = 0x08,
        KeyVisible = 0x10,
        KeyWidth = 0x20,
        KeyHeight = 0x40,
        KeyPadding = 0x80,
    };
    static constexpr int32_t DefaultPadding = 10;

    int32_t width = -1; // automatic
    int32_t height = 0;
    // Kept on the stack by readRowProps until the calling function returns.
    const char* label = "";
    int32_t font;
    bool alignRight = false;
    bool enabled = true;
    bool visible = true;
    int32_t padding = DefaultPadding;
    uint8_t present = 0; // Key bits of the keys given

    RowProps();
    bool has(Key key) const { return (present & key) != 0; }
};

// Reads the properties table at `index` (none or nil: the defaults). A
// value of the wrong type raises the argument error; the label takes a
// number as luaL_checkstring does. Leaves the label on the stack.
RowProps readRowProps(lua_State* L, int index);

// A size on the applications' 320-pixel grid in display pixels: -1 stays
// automatic, other sizes below 1 become 0 (nothing is drawn).
int16_t scaledSize(int32_t size);
// A size taken unscaled, with the same limits.
int16_t pixelSize(int32_t size);

// Visibility, the enabled state (when `withEnabled`) and the width.
void applyRowProps(FormComponent& control, const RowProps& props, bool withEnabled);

// The open form of the calling application, or null; raises "App not
// running!" outside an application call.
LuaAppForm* callerForm(lua_State* L);

// A registry reference to the function at `index`, or -2 when it is none.
int32_t functionReference(lua_State* L, int index);
// Raises the argument error unless the value at `index` is a function, nil
// or absent.
void checkOptionalFunction(lua_State* L, int index);

// Pushes the value of a form item's control: the selected index of an
// option box, the number of an integer box, the check box's state (a
// boolean with `checkAsBoolean`, else 1 or 0), a new "SwitchItem" with the
// source of an input box, the chosen name of an audio file box, the text of
// a text box. False, pushing nothing, for kinds without a value.
bool pushFormItemValue(lua_State* L, uint8_t kind, FormComponent* control, bool checkAsBoolean);
