// Frame painting: box, scroll bar, scrolling towards the focus and the
// placement of the children for each layout mode.

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/Frame.h"

#include <algorithm>

namespace {

// Replaces the alpha byte of the focus colour for the track and its end caps; the thumb keeps the
// colour's own alpha.
constexpr uint32_t ScrollBarTrackAlpha = 0x60000000;

// Paints the child through a canvas at (x, y, w, h) inside `parent`.
void paintChildAt(Canvas& parent, FormComponent& child, int32_t x, int32_t y, int32_t w, int32_t h)
{
    Canvas cell(&parent);
    // Callers subtract paddings and columns without checking, so a size below 0 is cut to 0 here.
    cell.setRect(x, y, std::max(w, 0), std::max(h, 0));
    cell.paintControl(child, false);
}

// The child's own width for a column: `width`, else its preferred width; the
// column width when that is -1.
int32_t ownWidthInColumn(FormComponent& child, int32_t column)
{
    const int32_t own = child.layoutWidth();
    // A child never gets more than its column: with a column of 80, own widths of -1, 50 and 100
    // give 80, 50 and 80.
    return std::min(own == -1 ? column : own, column);
}

} // namespace

// Works in a fixed order: the scroll target first, then the box, the scroll bar and last the
// children, so that these lie on top of the box. Two nested canvases place the content: `inner`
// takes off the padding and `contentCanvas` moves up by scrollPos. The draw colour is set back to
// the foreground after the box and after the scroll bar, because both change it.
void Frame::paint(Canvas& canvas, bool highlighted)
{
    FormComponent::paint(canvas, highlighted);
    // Cleared before the visibility test, so a hidden frame does not keep the mark of an earlier
    // paint.
    scrollBarShown = 0;
    if (!isVisible())
        return;
    const int32_t visibleWidth = canvas.width();
    const int32_t visibleHeight = canvas.height();
    if (scrollToFocus & 1)
        adjustScrollTarget(visibleHeight);

    paintBox(canvas);
    drawColor = themeColor(ColourForeground);

    const int32_t content = contentHeight();
    int32_t innerWidth = visibleWidth - 2 * padding;
    // contentHeight() includes the padding, so it is compared with the full canvas height and not
    // with innerHeight. The bar costs the children 3 pixels of width.
    if ((scrollToFocus & 1) && visibleHeight < content) {
        scrollBarShown = 1;
        if (children.count() > 0)
            paintScrollBar(canvas, visibleWidth, visibleHeight);
        innerWidth -= 3;
        drawColor = themeColor(ColourForeground);
    }
    const int32_t innerHeight = visibleHeight - 2 * padding;
    Canvas inner(&canvas);
    inner.setRect(padding, padding, innerWidth, innerHeight);

    // One animation step per paint, so the scroll moves only as often as the frame is painted. The
    // bar above was still drawn with the position before this step.
    stepScroll();
    Canvas contentCanvas(&inner);
    contentCanvas.setRect(0, -scrollPos, innerWidth, content);

    switch (layoutMode) {
    case LayoutList:
        paintList(contentCanvas, innerWidth);
        break;
    case LayoutGrid:
        paintGrid(contentCanvas, innerWidth, 2);
        break;
    case LayoutSidePanel:
        // The side panel also gets `inner`, the canvas without the scroll offset, so that the
        // panel stays still while the list scrolls.
        paintSidePanel(inner, contentCanvas, innerWidth, innerHeight);
        break;
    default:
        break;
    }
}

// Follows focusIndex down through nested containers to the focused leaf and changes the target
// only when that leaf's position differs from the last one. The container around the leaf is
// brought into view first, as far as it fits, and the leaf itself second, so the leaf wins when
// both cannot be shown.
void Frame::adjustScrollTarget(int32_t visibleHeight)
{
    if (children.count() == 0 || focusIndex < 0)
        return;
    // Walk the focus path: y is the leaf's position in this frame's content,
    // py the position of the container that holds the leaf.
    FormComponent* holder = this;
    FormComponent* leaf = this;
    int32_t y = 0;
    int32_t py = 0;
    while (leaf->focusIndex >= 0) {
        FormComponent* child = leaf->childAt(leaf->focusIndex);
        // A focus index without a child leaves scrollTarget and lastFocusY as they were.
        if (!child)
            return;
        py = y;
        y += leaf->childOffset(leaf->focusIndex);
        holder = leaf;
        leaf = child;
    }

    int32_t target = scrollTarget;
    if (y != lastFocusY) {
        const int32_t holderHeight = holder->layoutHeight();
        // Moving down uncovers the bottom of the holder, moving up its top. A holder taller than
        // the view is aligned at the edge the focus enters from: its top when moving down, its
        // bottom when moving up.
        if (y > lastFocusY) {
            if (holderHeight <= visibleHeight)
                target = std::max(target, py + holderHeight - visibleHeight);
            else
                target = std::max(target, py);
        } else {
            if (holderHeight < visibleHeight)
                target = std::min(target, py);
            else
                target = std::min(target, py + holderHeight - visibleHeight);
        }
        const int32_t leafHeight = std::max(leaf->layoutHeight(), 0);
        const int32_t margin = holder->padding;
        // Keeps the leaf and a margin inside the view, the top edge taking priority. With y 150,
        // leaf height 20, margin 5, a view of 120 and a target of 0, the target becomes 150 + 20 +
        // 5 - 120 = 55.
        if (target > y - margin)
            target = y - margin;
        else
            target = std::max(target, y + leafHeight + margin - visibleHeight);
        lastFocusY = static_cast<int16_t>(y);
    }
    // The limit is applied on every call, so the target also follows content that has shrunk. It
    // can be negative for short content, which is why the max with 0 comes last.
    target = std::min(target, contentHeight() + 2 * padding - visibleHeight);
    scrollTarget = static_cast<int16_t>(std::max(target, 0));
}

void Frame::stepScroll()
{
    // Moves a third of the distance, rounded up, so a step is never 0 and the end is always
    // reached: a distance of 10 shrinks to 6, 4, 2, 1 and 0.
    const int32_t distance = scrollPos - scrollTarget;
    if (distance > 1)
        scrollPos = static_cast<int16_t>(scrollPos - (distance + 2) / 3);
    else if (distance < -1)
        scrollPos = static_cast<int16_t>(scrollPos - (distance - 2) / 3);
    else
        scrollPos = scrollTarget;
}

uint32_t Frame::resolvedBorderColor() const
{
    return (boxStyle & BorderIsTheme) ? themeColor(static_cast<int>(borderColor)) : borderColor;
}

uint32_t Frame::resolvedBackgroundColor() const
{
    return (boxStyle & BackgroundIsTheme) ? themeColor(static_cast<int>(backgroundColor))
                                          : backgroundColor;
}

void Frame::paintBox(const Canvas& canvas)
{
    const uint32_t style = boxStyle & BoxStyleMask;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    if (style == BoxEdgeLines) {
        canvas.drawLine(0, 0, w - 1, 0, 1);
        canvas.drawLine(0, h - 1, w - 1, h - 1, 1);
        canvas.drawLine(0, 0, 0, h - 1, 1);
        canvas.drawLine(w - 1, 0, w - 1, h - 1, 1);
        return;
    }
    if (style != BoxRect && style != BoxRoundRect)
        return;
    // fillRect() and drawRect() are given absolute positions here, while the drawLine() calls
    // above use positions relative to the canvas.
    const Canvas::Point at = canvas.getAbsolutePosition();
    const uint32_t background = resolvedBackgroundColor();
    const uint32_t border = resolvedBorderColor();
    // The top byte is the alpha: a colour with alpha 0 is skipped, which allows a box with only a
    // border or only a background. The background goes first so that it does not cover the border.
    if (background >> 24) {
        drawColor = background;
        if (style == BoxRect)
            canvas.fillRect(at.x, at.y, w, h);
        else
            canvas.fillRoundRect(at.x, at.y, w, h, BoxRadius);
    }
    if (border >> 24) {
        drawColor = border;
        if (style == BoxRect)
            canvas.drawRect(at.x, at.y, w, h);
        else
            canvas.drawRoundRect(at.x, at.y, w, h, BoxRadius);
    }
}

void Frame::paintScrollBar(const Canvas& canvas, int32_t w, int32_t h)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const uint32_t colour = themeColor(ColourFocus);
    drawColor = (colour & 0x00FFFFFF) | ScrollBarTrackAlpha;
    canvas.fillRect(at.x + w - 3, at.y + padding, 3, 4);
    canvas.fillRect(at.x + w - 3, at.y + h - padding - 4, 3, 4);
    canvas.drawLine(w - 2, padding + 4, w - 2, h - padding - 5, 1);

    const int32_t content = contentHeight();
    // The thumb can travel the height less both paddings and 28 pixels, which are the two caps of
    // 4 and the thumb of 20. With h 120, padding 5, content 210 and scrollPos 45 this is 45 * 82 /
    // 90 = 41, half way down. The test for equal heights prevents a division by zero.
    const int32_t thumbY = content == h ? 0 : scrollPos * (h - 2 * padding - 28) / (content - h);
    drawColor = colour;
    canvas.fillRect(at.x + w - 2, at.y + padding + 4 + thumbY, 3, 20);
}

void Frame::paintList(Canvas& content, int32_t contentWidth)
{
    // Starts at 0 and not at the padding as childOffset() does, because the enclosing canvas is
    // already moved by the padding.
    int32_t y = 0;
    for (FormComponent* child : children) {
        const int32_t h = child->layoutHeight();
        int32_t w = child->width >= 0 ? child->width : contentWidth;
        // An invisible child is still painted through a canvas, of width 0, and y still advances
        // by its layoutHeight().
        if (!child->isVisible())
            w = 0;
        paintChildAt(content, *child, 0, y, w, h);
        y += h;
    }
}

void Frame::paintGrid(Canvas& content, int32_t contentWidth, int columns)
{
    // `columns` must be from 1 to MaxColumns, the size of these arrays; it is not clamped here as
    // it is in gridHeight().
    int32_t columnX[MaxColumns];
    int32_t columnW[MaxColumns];
    int32_t x = 0;
    for (int c = 0; c < columns; ++c) {
        int32_t w = columnWidth[c] == -1 ? contentWidth / columns : columnWidth[c];
        // A column gets at most what the earlier ones left over: for a content width of 100 and
        // the widths 70 and -1, the second asks for 50 and gets 30.
        w = std::max(std::min(w, contentWidth - x), 0);
        columnX[c] = x;
        columnW[c] = w;
        x += w;
    }
    int32_t y = 0;
    int32_t rowHeight = 0;
    const int count = children.count();
    for (int i = 0; i < count; ++i) {
        const int c = i % columns;
        if (c == 0 && i > 0) {
            y += rowHeight;
            rowHeight = 0;
        }
        FormComponent& child = *childAt(i);
        const int32_t h = child.layoutHeight();
        paintChildAt(content, child, columnX[c], y, ownWidthInColumn(child, columnW[c]), h);
        rowHeight = std::max(rowHeight, h);
    }
}

void Frame::paintSidePanel(Canvas& inner, Canvas& content, int32_t innerWidth, int32_t innerHeight)
{
    const int count = children.count();
    if (count == 0)
        return;
    const int32_t column = columnWidth[0] == -1 ? innerWidth / 2 : columnWidth[0];
    int32_t y = 0;
    for (int i = 0; i + 1 < count; ++i) {
        FormComponent& child = *childAt(i);
        const int32_t h = child.layoutHeight();
        paintChildAt(content, child, 0, y, ownWidthInColumn(child, column), h);
        y += h;
    }
    // The panel ignores its own width and height and fills the rest of the frame. With innerWidth
    // 110, column 55 and padding 5 it starts at 60 and is 45 wide, which leaves 5 free at the
    // right.
    paintChildAt(inner, *childAt(count - 1), column + padding, padding,
                 innerWidth - 2 * padding - column, innerHeight - 2 * padding);
}
