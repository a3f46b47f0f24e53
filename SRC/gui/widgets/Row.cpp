/*
 * Lays out up to MaxChildren children side by side, owns them and moves the focus among them.
 * Events go to the base class first; Enter, Esc, Up and Down are handled here only when it
 * declines. A row with one focusable child acts as a single item: Enter passes through to the
 * child and the focus returns to the row afterwards, unless the child is editing. A row with
 * several is entered by Enter and left by Esc. Each paint of a visible row works out the column
 * widths again from the children's current sizes and visibility.
 */
#include "gui/widgets/Row.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

#include <algorithm>

Row::Row()
{
    padding = 2;
    flags = FlagEnabled;
}

Row::~Row()
{
    // Children may look up their siblings in their destructors, so the
    // pointers stay until every child is gone.
    for (int i = 0; i < count; ++i)
        delete children[i];
    count = 0;
}

int32_t Row::preferredHeight()
{
    int32_t tallest = 0;
    for (int i = 0; i < count; ++i) {
        FormComponent* child = children[i];
        if (child->isVisible())
            tallest = std::max(tallest, child->height >= 0 ? int32_t{child->height}
                                                           : child->preferredHeight());
    }
    return tallest == 0 ? 0 : tallest + 2 * padding;
}

int32_t Row::addChild(FormComponent* child)
{
    return addChild(child, -1);
}

// On success the row owns the child and deletes it with itself; when 1 is returned the child stays
// with the caller. Width -1 makes the column automatic.
int32_t Row::addChild(FormComponent* child, int16_t width)
{
    if (!child || count >= MaxChildren)
        return 1;
    child->parent = this;
    children[count] = child;
    columnWidth[count] = width;
    ++count;
    return 0;
}

FormComponent* Row::childAt(int index)
{
    return index >= 0 && index < count ? children[index] : nullptr;
}

int32_t Row::childCount()
{
    return count;
}

// The walk starts at the leaf's parent, so a row that is itself the leaf does not count as inside.
bool Row::isFocusInside()
{
    const FormComponent* leaf = focusedLeaf();
    if (!leaf)
        return false;
    for (const FormComponent* c = leaf->parent; c; c = c->parent)
        if (c == this)
            return true;
    return false;
}

int Row::focusableCount()
{
    int focusable = 0;
    for (int i = 0; i < count; ++i)
        focusable += children[i]->isEnabled() && children[i]->isVisible();
    return focusable;
}

bool Row::focusFrom(int start)
{
    for (int i = std::max(start, 0); i < count; ++i)
        if (children[i]->focus())
            return true;
    return false;
}

// A row that is itself the focused leaf answers false, so that its parent can move on to the next
// item; a row without the focus takes it. With the focus inside, the base class moves it among the
// children.
bool Row::moveWithin(bool forward)
{
    if (!isEnabled() || !isVisible())
        return false;
    if (isFocusInside()) {
        if (focusableCount() == 1)
            return false; // a single-child row is one item of its parent's list
        return forward ? FormComponent::focusNext() : FormComponent::focusPrev();
    }
    if (isFocusedLeaf())
        return false;
    return focus();
}

bool Row::focusNext()
{
    return moveWithin(true);
}

bool Row::focusPrev()
{
    return moveWithin(false);
}

bool Row::handleEnter(int repeat)
{
    const int focusable = focusableCount();
    if (focusable == 0)
        return false;
    if (focusable > 1) {
        if (isFocusInside())
            return false;
        // The base version is called because Row::focusNext() answers false while the row itself
        // is the leaf.
        FormComponent::focusNext();
        return true;
    }
    // One focusable child: Enter goes straight through to it, and the focus
    // comes back to the row unless the child entered its edit mode.
    FormComponent::focusNext();
    FormComponent* leaf = focusedLeaf();
    if (!leaf)
        return false;
    const bool answer = leaf->handleEvent(KEY_ENTER, repeat);
    FormComponent* now = focusedLeaf();
    if (now == this || (now && now->isEditing()))
        return true;
    focusRow();
    return answer;
}

bool Row::handleEvent(int event, int repeat)
{
    if (FormComponent::handleEvent(event, repeat)) {
        // The handled event may have ended the child's editing; a row that acts as a single item
        // then takes the focus back.
        if (!isFocusedLeaf() && focusableCount() == 1) {
            FormComponent* leaf = focusedLeaf();
            if (leaf && !leaf->isEditing())
                focusRow();
        }
        return true;
    }
    switch (event) {
    case KEY_ENTER:
        return handleEnter(repeat);
    case KEY_ESC:
        if (!isFocusInside())
            return false;
        focusRow();
        return true;
    case KEY_UP:
        if (!isFocusInside())
            return false;
        focusNext();
        return true;
    case KEY_DOWN:
        if (!isFocusInside())
            return false;
        focusPrev();
        return true;
    default:
        return false;
    }
}

void Row::restoreFocus()
{
    if ((isFocusInside() || focusableCount() <= 1) && focusIndex >= 0 && focusIndex < count)
        children[focusIndex]->focus();
}

void Row::selectInGroup(FormComponent* selected)
{
    for (int i = 0; i < count; ++i)
        children[i]->selectInGroup(children[i] == selected ? children[i] : nullptr);
}

void Row::setVisible(bool visible)
{
    if (visible)
        visibleFlags |= VisibleFlagVisible;
    else
        visibleFlags &= ~VisibleFlagVisible;
    if (visible)
        return;
    // The child at focusIndex gives up the focus before the row does; with no such child and the
    // row not focused there is nothing to release.
    if (focusIndex >= 0 && focusIndex < count)
        children[focusIndex]->setFocus(false);
    else if (!isFocusedLeaf())
        return;
    blur();
}

// Two passes: the first sums up what is asked for, the second hands it out from left to right.
// Fixed columns start from their own width, hidden automatic ones from 0, and stretch children
// share the free width in proportion to how far each falls short of the full inner width. Stretch
// children preferring 40 and 80 in an inner width of 200 leave 80 free and have wishes of 160 and
// 120, so they get 40 + 46 = 86 and 80 + 34 = 114.
int32_t Row::columnWidths(int32_t canvasWidth, int32_t out[MaxChildren])
{
    const int32_t inner = canvasWidth - 2 * padding;
    int32_t rest = inner;  // width not yet given out
    int32_t claimed = 0;   // what the automatic children ask for
    int32_t preferred = 0; // sum of their preferred widths
    int32_t pref[MaxChildren] = {};
    int last = count - 1; // the child that absorbs the difference
    for (int i = 0; i < count; ++i) {
        FormComponent* child = children[i];
        if (columnWidth[i] != -1) {
            rest -= columnWidth[i];
            continue;
        }
        if (!child->isVisible())
            continue;
        pref[i] = child->width >= 0 ? int32_t{child->width} : std::max(child->preferredWidth(), 0);
        preferred += pref[i];
        if (!child->isStretch()) {
            rest -= pref[i];
            claimed += pref[i];
        } else {
            claimed += inner;
            // A stretch child that already prefers the whole inner width takes it as it is and
            // does not change which child absorbs the difference.
            if (pref[i] == inner)
                rest -= inner;
            else
                last = i;
        }
    }
    const int32_t free = inner - preferred;
    const int32_t wishes = claimed - preferred;

    int32_t x = padding;
    for (int i = 0; i < count; ++i) {
        FormComponent* child = children[i];
        int32_t w = 0;
        if (columnWidth[i] != -1) {
            w = columnWidth[i];
        } else if (child->isVisible()) {
            w = pref[i];
            if (child->isStretch() && pref[i] != inner) {
                if (wishes != 0)
                    w += ((inner - pref[i]) * free + wishes / 2) / wishes;
                rest -= w;
            }
        }
        // Takes up rounding remainders and width that no child claimed.
        if (i == last) {
            w += rest;
            rest = 0;
        }
        // A column that would pass the right padding is cut there, and the ones after it shrink to
        // 0.
        if (x + w > inner + padding)
            w = inner + padding - x;
        w = std::max(w, 0);
        out[i] = w;
        x += w;
    }
    return padding;
}

void Row::paint(Canvas& canvas, bool)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const Canvas::Point at = canvas.getAbsolutePosition();
    FormComponent* leaf = focusedLeaf();
    const bool inside = isFocusInside();
    const bool rowFocused = leaf == this;
    drawColor = themeColor(ColourFocus);
    if (inside)
        canvas.drawRoundRect(at.x, at.y, w, h, FocusRadius);
    else if (rowFocused)
        canvas.fillRoundRect(at.x, at.y, w, h, FocusRadius);

    int32_t widths[MaxChildren];
    int32_t x = columnWidths(w, widths);
    const int32_t rowHeight = height >= 0 ? int32_t{height} : preferredHeight();
    for (int i = 0; i < count; ++i) {
        FormComponent* child = children[i];
        const bool childFocused = inside && child == leaf;
        if (childFocused && !child->isEditing()) {
            drawColor = themeColor(ColourFocus);
            canvas.fillRoundRect(at.x + x, at.y, i == count - 1 ? w - x : widths[i], rowHeight,
                                 FocusRadius);
        }
        Canvas cell(&canvas);
        cell.setRect(x, padding, widths[i], std::max(h - 2 * padding, 0));
        // A focused row highlights all its children at once; with the focus inside, just the
        // focused child.
        cell.paintControl(*child, rowFocused || childFocused);
        x += widths[i];
    }
}
