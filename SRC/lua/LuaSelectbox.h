#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// The option box of application forms: shows one text of a Lua table of
// options (option i is the string at key i; the options end at the first
// key without a string, and at MaxOptions) and steps through them in place,
// or, in list mode, lets the user pick one from the option list
// (LuaSelectForm). The options stay in the application's table and are read
// whenever they are needed. Every change the user makes notifies.
class LuaSelectbox : public FormComponent
{
public:
    enum BoxFlag : uint8_t
    {
        EnterHeld = 0x01,  // the release of Enter commits
        ListMode = 0x02,   // Enter opens the option list
        AlignRight = 0x04, // the text ends at the mark
    };
    static constexpr uint8_t BoxPadding = 10;
    // Options a box takes: the list's rows stay within reach of its scroll
    // and open within a tick.
    static constexpr int MaxOptions = 500;

    // Takes over the registry reference of the options table. Shows option
    // `selectedIndex`, or nothing (index 0) when it does not exist.
    LuaSelectbox(int32_t optionsRef, int selectedIndex, int32_t boxFont);
    // Releases the options table.
    ~LuaSelectbox() override;

    // fontHeight(font).
    int32_t preferredHeight() override;
    // The drop-down mark and the text ("..." for index 0).
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter edits (or opens the list), the rotary keys step while editing,
    // Esc restores, a held Enter jumps to option 1.
    bool handleEvent(int event, int repeat) override;

    // Selects and commits the index (form.setValue): an index without option
    // selects 0 and empties the text.
    void setIndex(int index);
    // Option `index` (1-based) into text; false when it does not exist or
    // reading it failed.
    bool option(int index, String& text) const;
    // The number of options, at most `limit` (and MaxOptions); one walk of
    // the table.
    int optionCount(int limit = MaxOptions) const;
    // The text at key `index` alone, for an index below optionCount(): no
    // walk; false when it is no string (or reading failed).
    bool optionAt(int index, String& text) const;
    void setListMode(bool on);
    void setAlignRight(bool on);

    int16_t selected = 0;   // 1-based, 0 = none
    int16_t savedIndex = 0; // the index before the edit
    int32_t font;
    uint8_t boxFlags = AlignRight;
    String shownText;
    int32_t optionsRef;
    uint32_t stateGeneration; // of the state optionsRef belongs to

private:
    // Selects option `index` when it exists; false otherwise.
    bool step(int index);
    void enter();
};
