/*
 * Keeps the owned children of a frame and works out where they lie. contentHeight() sums the
 * children's layoutHeight() according to the layout mode, preferredHeight() returns that sum, and
 * childOffset() gives the position the scroll code aims at. These methods and the paint methods
 * place children separately, so a change to the row rules of one layout must be made in all of
 * them. A child accepted by addChild() lives until clear() or the frame's destructor deletes it.
 */
#include "gui/Frame.h"

#include <algorithm>

Frame::Frame(int16_t frameWidth, uint8_t framePadding, uint8_t scroll, uint8_t componentFlags)
{
    width = frameWidth;
    padding = framePadding;
    flags = componentFlags & (FlagEnabled | FlagEditing | FlagStretch);
    scrollToFocus = scroll & 1;
}

Frame::~Frame()
{
    deleteChildren();
}

void Frame::deleteChildren()
{
    // A deleted child may still look up its siblings through childAt() in
    // its destructor, so the pointers stay until every child is gone.
    for (FormComponent* child : children)
        delete child;
    children.clear();
}

int32_t Frame::preferredHeight()
{
    return contentHeight();
}

int32_t Frame::addChild(FormComponent* child)
{
    if (!child)
        return 1;
    child->parent = this;
    if (children.append(child) != 0) {
        child->parent = nullptr; // refused: the caller still owns it
        return 1;
    }
    return 0;
}

FormComponent* Frame::childAt(int index)
{
    // The range test comes before the cast, since a negative index cast to uint16_t would turn
    // into a large positive one.
    if (index < 0 || index >= children.count())
        return nullptr;
    return children[static_cast<uint16_t>(index)];
}

int32_t Frame::childCount()
{
    return children.count();
}

int32_t Frame::gridHeight(int columns)
{
    // The clamp keeps the row step at 1 or more; with 0 columns the loop would never advance.
    columns = std::clamp(columns, 1, MaxColumns);
    int16_t sum = 0;
    const int count = children.count();
    for (int rowStart = 0; rowStart < count; rowStart += columns) {
        int32_t rowHeight = 0;
        for (int i = rowStart; i < std::min(rowStart + columns, count); ++i)
            rowHeight = std::max(rowHeight, childAt(i)->layoutHeight());
        sum = static_cast<int16_t>(sum + rowHeight);
    }
    return sum;
}

// Padding is added only to a positive sum. In LayoutSidePanel the last child is the panel and does
// not count: heights 20, 30 and 15 with padding 5 give 20 + 30 + 10 = 60.
int32_t Frame::contentHeight()
{
    const int count = children.count();
    int32_t sum = 0;
    switch (layoutMode) {
    case LayoutList:
        for (int i = 0; i < count; ++i)
            sum += childAt(i)->layoutHeight();
        break;
    case LayoutGrid:
        sum = gridHeight(2);
        break;
    case LayoutSidePanel:
        for (int i = 0; i + 1 < count; ++i)
            sum += childAt(i)->layoutHeight();
        break;
    default:
        break;
    }
    if (sum > 0)
        return sum + 2 * padding;
    return (boxStyle & BoxStyleMask) != 0 ? 1 : 0;
}

int32_t Frame::childOffset(int index)
{
    const int count = children.count();
    int32_t y = padding;
    switch (layoutMode) {
    case LayoutList:
        for (int i = 0; i < std::min(index, count); ++i)
            y += childAt(i)->layoutHeight();
        return y;
    case LayoutGrid: {
        // Both children of a row share one offset, so the index is rounded down to its row. With
        // padding 5 and heights 20, 30, 10, 10, child 3 has rowStart 2 and lies at 5 + 30 = 35.
        const int rowStart = index - index % 2;
        for (int i = 0; i < std::min(rowStart, count); i += 2) {
            int32_t rowHeight = childAt(i)->layoutHeight();
            if (i + 1 < count)
                rowHeight = std::max(rowHeight, childAt(i + 1)->layoutHeight());
            y += rowHeight;
        }
        return y;
    }
    case LayoutSidePanel:
        // The panel stands beside the list and does not scroll with it, so its offset is 0 without
        // the padding.
        if (index == count - 1)
            return 0;
        for (int i = 0; i < std::min(index, count - 1); ++i)
            y += childAt(i)->layoutHeight();
        return y;
    default:
        return y;
    }
}

void Frame::setLayout(int32_t mode, int16_t w0, int16_t w1, int16_t w2, int16_t w3)
{
    layoutMode = mode;
    columnWidth[0] = w0;
    columnWidth[1] = w1;
    columnWidth[2] = w2;
    columnWidth[3] = w3;
}

bool Frame::focusChild(bool on, int index)
{
    if (index < 0 || index >= children.count())
        return false;
    if (!on) {
        blur();
        return true;
    }
    if (index == focusIndex)
        return true;
    return childAt(index)->focus();
}

FormComponent* Frame::findChild(int from, int to, ChildPredicate predicate)
{
    const int count = children.count();
    if (count == 0)
        return nullptr;
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, 0, count - 1);
    // The step follows the clamped bounds, and the loop tests `to` only after the predicate, so
    // both ends are examined in either direction, also when they are equal.
    const int step = to >= from ? 1 : -1;
    for (int i = from;; i += step) {
        FormComponent* child = childAt(i);
        if (predicate(child))
            return child;
        if (i == to)
            return nullptr;
    }
}

void Frame::clear()
{
    deleteChildren();
    setFocus(false);
}
