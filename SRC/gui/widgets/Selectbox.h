#pragma once

#include "gui/widgets/CommittedBox.h"

#include <cstdint>

class Canvas;
class String;

// The choice widget: one text out of a list, with a drop-down mark at its
// right end. The owner chooses how the user changes it: in place, as a
// CommittedBox (the rotary keys step through the items without wrapping, a
// long Enter press selects `defaultIndex` when it is an item), or, with
// `opensList` set, through the "Select Option" list dialog that Enter opens.
// Every change the user makes fires notifyHandler.
//
// The item array is borrowed from the owner and never freed; it holds
// String pointers (kind StringItems) or C strings (kind TextItems).
class Selectbox : public CommittedBox
{
public:
    enum ItemKind : int32_t
    {
        StringItems = 0,
        TextItems = 1,
    };
    enum BoxFlag : uint8_t
    {
        RightAlign = 0x01,
    };

    // Padding 5, enabled; item 0 selected when there are items, else none.
    Selectbox(const String* const* items, int count, int32_t font, bool rightAlign);
    Selectbox(const char* const* items, int count, int32_t font, bool rightAlign);

    // --- Virtual operations ---
    // Widest of the widest item and "...", + 2 x padding + 20 for the mark.
    int32_t preferredWidth() override;
    // fontHeight(font).
    int32_t preferredHeight() override;
    // Editing background, mark and the clipped text of the selected item.
    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

    // Selects the index when it is below count (any negative index means
    // none) and makes it the committed one; no notification. Returns count.
    int select(int index);
    // New String items; a selection that no longer exists becomes none.
    void setItems(const String* const* newItems, int newCount);
    // Text of item i (the caller keeps i within 0..count-1).
    const char* itemText(int index) const;
    // The selected item's text, or "..." when none is selected.
    const char* shownText() const;

    // --- Record ---
    const void* const* items;
    int32_t itemKind;
    int16_t count;
    int16_t selected = -1;
    int16_t widest = -1;
    int16_t committed = -1;
    int16_t defaultIndex = 0; // selected by a long Enter press
    int32_t font;
    uint8_t opensList = 0; // Enter opens the list dialog
    uint8_t boxFlags;

protected:
    // Pushes the list dialog and notifies when it changed the selection.
    void openList();

private:
    Selectbox(const void* const* items, int32_t kind, int count, int32_t font, bool rightAlign);
    void takeItems(const void* const* newItems, int newCount);
    void computeWidest();

    // --- Editing ---
    int32_t shownValue() const override { return selected; }
    void setShownValue(int32_t v) override { selected = static_cast<int16_t>(v); }
    int32_t committedValue() const override { return committed; }
    void setCommittedValue(int32_t v) override { committed = static_cast<int16_t>(v); }
    int32_t steppedValue(int direction) const override;
    bool longPressValue(int32_t& v) const override;
};

// A Selectbox whose items stand for 16-bit values (the settings' stored
// values); without a value table the value of an item is its index.
class ValueSelectbox : public Selectbox
{
public:
    using Selectbox::Selectbox;

    // The selected item's value; with nothing selected item 0 is selected
    // first; -1 without items.
    int selectedValue();
    // Selects the first item of that value (taken as 16 bits); none when no
    // item has it. Without a table, the index.
    void selectValue(int value);

    // --- Record ---
    const uint16_t* values = nullptr; // borrowed
};
