#pragma once

#include "gui/FormComponent.h"
#include "platform/Vector.h"

#include <cstdint>

// The general container: keeps any number of children (owned), lays them out
// as a vertical list, a grid of columns or a list with a panel at its right,
// can draw a box behind them and, with `scrollToFocus`, scrolls its content
// smoothly so the focused component stays in view, with a scroll bar when the
// content is taller than the frame. Every Form is a Frame.
//
// Screens construct frames with padding 5, scrolling on and flags 0, so a
// frame is never enabled and never takes the focus itself; they write
// `boxStyle` and the colours directly after construction.
class Frame : public FormComponent
{
public:
    enum LayoutMode : int32_t
    {
        LayoutList = 0,      // children stacked from the top
        LayoutGrid = 2,      // two columns, rows of two children
        LayoutSidePanel = 3, // list in column 0, the last child as a panel at the right
    };
    enum BoxStyle : uint32_t
    {
        BoxNone = 0,
        BoxRect = 1,      // filled rectangle with a 1-pixel border
        BoxRoundRect = 2, // filled rounded rectangle (radius 5) with a rounded border
        BoxEdgeLines = 3, // four 1-pixel lines in the current drawing colour
        BoxStyleMask = 0xFF,
        BorderIsTheme = 0x100,     // borderColor is a themeColor index
        BackgroundIsTheme = 0x200, // backgroundColor is a themeColor index
    };
    static constexpr int MaxColumns = 4;
    static constexpr int BoxRadius = 5;

    // Width as given, height -1, `padding` as given, the low three bits of
    // `componentFlags` as flags, scrollToFocus from bit 0 of `scroll`; no box,
    // list layout, scroll state 0; room for 8 children.
    Frame(int16_t width, uint8_t padding, uint8_t scroll, uint8_t componentFlags);
    // Deletes every child.
    ~Frame() override;

    // --- Virtual operations ---
    // contentHeight().
    int32_t preferredHeight() override;
    // Adjusts the scroll, draws the box, the scroll bar and the children.
    void paint(Canvas& canvas, bool highlighted) override;
    // Sets the child's parent and appends it: 0; 1 when the vector cannot
    // grow (the caller keeps the child then).
    int32_t addChild(FormComponent* child) override;
    // Null outside 0..childCount()-1.
    FormComponent* childAt(int index) override;
    int32_t childCount() override;
    // Vertical position of child `index` in the content for the layout mode.
    int32_t childOffset(int index) override;

    // --- Layout ---
    // Height the content needs: the sum for the layout mode plus 2 x padding;
    // for an empty content 1 with a box style, else 0.
    int32_t contentHeight();
    // Sum over the rows of `columns` children (at most 4) of the tallest
    // child of each row.
    int32_t gridHeight(int columns);
    // Stores the layout mode and the four column widths (-1 = equal share).
    void setLayout(int32_t mode, int16_t w0, int16_t w1 = -1, int16_t w2 = -1, int16_t w3 = -1);

    // --- Children ---
    // Outside 0..count-1: false. on false: blurs the frame, true. Index equal
    // to focusIndex: `on`, nothing done. Else focus() of child `index`.
    bool focusChild(bool on, int index);
    using ChildPredicate = bool (*)(FormComponent*);
    // The first child from `from` to `to` (both included, downwards when
    // to < from, clipped to the children) for which the predicate is true,
    // or null.
    FormComponent* findChild(int from, int to, ChildPredicate predicate);
    // Deletes every child, then setFocus(false).
    void clear();

    // --- Record ---
    uint8_t scrollToFocus = 0; // bit 0: keep the focused component in view
    uint32_t boxStyle = BoxNone;
    uint32_t borderColor = 0;     // 0xAABBGGRR, or theme index with BorderIsTheme
    uint32_t backgroundColor = 0; // 0xAABBGGRR, or theme index with BackgroundIsTheme
    int32_t layoutMode = LayoutList;
    int16_t scrollPos = 0;    // current scroll offset (animated)
    int16_t scrollTarget = 0; // offset the animation moves towards
    int16_t columnWidth[MaxColumns] = {-1, -1, -1, -1};
    Vector<FormComponent*> children;
    int16_t lastFocusY = 0;     // focus position at the last scroll adjustment
    uint8_t scrollBarShown = 0; // set by a paint that drew the scroll bar

private:
    void deleteChildren();
    // Moves scrollTarget so the focused component is in view of a canvas
    // `visibleHeight` high.
    void adjustScrollTarget(int32_t visibleHeight);
    // One step of the scroll animation towards scrollTarget.
    void stepScroll();
    void paintBox(const Canvas& canvas);
    void paintScrollBar(const Canvas& canvas, int32_t width, int32_t height);
    void paintList(Canvas& content, int32_t contentWidth);
    void paintGrid(Canvas& content, int32_t contentWidth, int columns);
    void paintSidePanel(Canvas& canvas, Canvas& content, int32_t innerWidth, int32_t innerHeight);
    // Resolved box colours (theme lookups applied).
    uint32_t resolvedBorderColor() const;
    uint32_t resolvedBackgroundColor() const;
};
