#pragma once

#include "gui/FormComponent.h"

#include <cstdint>

// Up to eight children side by side in columns, acting as one focus stop in
// a vertical list: the rotary keys move from row to row, Enter steps into the
// row (or, with a single focusable child, hands Enter straight to it), the
// rotary keys then move among its children and Esc returns to the row.
// Owns its children.
class Row : public FormComponent
{
public:
    static constexpr int MaxChildren = 8;
    static constexpr int FocusRadius = 5;

    // Padding 2, enabled, no children.
    Row();
    // Deletes every child.
    ~Row() override;

    // --- Virtual operations ---
    // The tallest visible child plus 2 x padding; 0 when no child has a height.
    int32_t preferredHeight() override;
    // Focus marking, column widths and the children (see Row.cpp).
    void paint(Canvas& canvas, bool highlighted) override;
    // addChild(child, -1).
    int32_t addChild(FormComponent* child) override;
    FormComponent* childAt(int index) override;
    int32_t childCount() override;
    // Outside the row: takes the focus on the row itself (false when it
    // already has it). Inside: moves among the children, or leaves the move
    // to the parent when the row has a single focusable child.
    bool focusNext() override;
    bool focusPrev() override;
    // Enter, Esc and the rotary keys as described in Row.cpp.
    bool handleEvent(int event, int repeat) override;
    // Focuses the child at focusIndex when the focus is inside the row or the
    // row has at most one focusable child.
    void restoreFocus() override;
    // Tells each child whether it is the selected one of the group.
    void selectInGroup(FormComponent* selected) override;
    // Hiding also takes the focus away from the row and its children.
    void setVisible(bool visible) override;

    // Refuses (1) a null child or a ninth one, the caller keeping it; else
    // sets its parent, appends it with its column width (-1 = automatic) and
    // returns 0.
    int32_t addChild(FormComponent* child, int16_t columnWidth);

    // The row is a strict ancestor of the focused leaf.
    bool isFocusInside();
    // Children that are enabled and visible.
    int focusableCount();
    // Focuses the first child from `start` on that accepts the focus.
    bool focusFrom(int start);

    // Column widths of a row whose canvas is `canvasWidth` wide: fixed
    // columns keep their width, automatic ones get their preferred width,
    // stretching ones share the free width and the last stretching child (by
    // default the last child) absorbs the rest; columns are cut at the inner
    // right edge and never negative. Writes childCount() widths; returns the x of the first.
    int32_t columnWidths(int32_t canvasWidth, int32_t out[MaxChildren]);

    // --- Record ---
    int16_t columnWidth[MaxChildren] = {-1, -1, -1, -1, -1, -1, -1, -1};
    FormComponent* children[MaxChildren] = {};
    int8_t count = 0;

private:
    bool moveWithin(bool forward);
    bool handleEnter(int repeat);
    // Gives the focus back to the row itself.
    void focusRow() { focus(); }
};
