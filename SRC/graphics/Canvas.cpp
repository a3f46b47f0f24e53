/*
 * Draws rectangles, lines, images and text on the display, cut to a clip rectangle. Canvases form
 * a chain through parent_: each holds an offset from its parent, while the clip is kept in screen
 * coordinates and narrowed to the parent's when setRect or resetRect runs. drawLine, drawImage and
 * drawImageAlpha add the canvas's absolute position, but the rectangle, pixel and text methods
 * take screen coordinates as given. Outlines, one-bit bitmaps, text and numbers first open a
 * DrawGroup, which can report a repeat and so end the call.
 */
#include "graphics/Canvas.h"

#include "graphics/DisplayDriver.h"
#include "graphics/DrawGroup.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>

namespace {

// Text lines starting this far left of the clip are culled.
constexpr int32_t TextCullDistance = 16383;

} // namespace

Canvas::Canvas()
    : parent_(nullptr), clipX_(0), clipY_(0), clipWidth_(DisplayDriver::Width),
      clipHeight_(DisplayDriver::Height), offsetX_(0), offsetY_(0), width_(RootSize),
      height_(RootSize)
{
}

// The parent is borrowed and must outlive this canvas, as getAbsolutePosition walks up to it. Clip
// and size are copied once; a later change of the parent's clip arrives only when this canvas runs
// setRect or resetRect.
Canvas::Canvas(const Canvas* parent) : Canvas()
{
    if (parent == nullptr)
        return;
    parent_ = parent;
    clipX_ = parent->clipX_;
    clipY_ = parent->clipY_;
    clipWidth_ = parent->clipWidth_;
    clipHeight_ = parent->clipHeight_;
    width_ = parent->width_;
    height_ = parent->height_;
}

void Canvas::setRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    offsetX_ = x;
    offsetY_ = y;
    width_ = width;
    height_ = height;
    updateClip();
}

void Canvas::resetRect()
{
    offsetX_ = 0;
    offsetY_ = 0;
    width_ = parent_ != nullptr ? parent_->width_ : RootSize;
    height_ = parent_ != nullptr ? parent_->height_ : RootSize;
    updateClip();
}

void Canvas::updateClip()
{
    // A root has nothing to narrow against, so it keeps its clip and setRect changes only its
    // offset and size.
    if (parent_ == nullptr)
        return;
    const Point origin = getAbsolutePosition();
    clipX_ = std::max(parent_->clipX_, origin.x);
    clipY_ = std::max(parent_->clipY_, origin.y);
    // With a parent clip from x 100 to 300, a child 100 wide at 250 gets a clip width of 50; at
    // 320 it gets -20, so a size below zero means that the two do not overlap.
    clipWidth_ = std::min(parent_->clipX_ + parent_->clipWidth_, origin.x + width_) - clipX_;
    clipHeight_ = std::min(parent_->clipY_ + parent_->clipHeight_, origin.y + height_) - clipY_;
}

void Canvas::setClip(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Taken as screen coordinates and not narrowed to the parent; on a child canvas the next
    // setRect or resetRect replaces them.
    clipX_ = x;
    clipY_ = y;
    clipWidth_ = width;
    clipHeight_ = height;
}

Canvas::Point Canvas::getAbsolutePosition() const
{
    Point position{0, 0};
    for (const Canvas* canvas = this; canvas != nullptr; canvas = canvas->parent_) {
        position.x += canvas->offsetX_;
        position.y += canvas->offsetY_;
    }
    return position;
}

void Canvas::plot(int32_t x, int32_t y, uint32_t alpha) const
{
    // alpha replaces the top byte of drawColor; only its low 8 bits survive the shift, so 256
    // would act as 0.
    if (isInClip(x, y))
        lcdSetPixel(x, y, (drawColor & 0x00FFFFFF) | (alpha << 24));
}

void Canvas::plotColour(int32_t x, int32_t y, uint32_t colour) const
{
    if (isInClip(x, y))
        lcdSetPixel(x, y, colour);
}

bool Canvas::overlapsClip(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    return !isClipEmpty() && width > 0 && height > 0 && x < clipX_ + clipWidth_ &&
           x + width > clipX_ && y < clipY_ + clipHeight_ && y + height > clipY_;
}

void Canvas::fillRect(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!overlapsClip(x, y, width, height))
        return;
    const int32_t left = std::max(x, clipX_);
    const int32_t top = std::max(y, clipY_);
    const int32_t w = std::min(x + width, clipX_ + clipWidth_) - left;
    const int32_t h = std::min(y + height, clipY_ + clipHeight_) - top;
    lcdBlit(nullptr, left, top, w, h, 0, 0, w, h, 255, 0, 0);
}

void Canvas::drawHLine(int32_t x1, int32_t x2, int32_t y) const
{
    // Both ends are included: 10 to 12 is 3 pixels. Reversed ends give a width below 1 and draw
    // nothing, which is why drawLine sorts them.
    fillRect(x1, y, x2 - x1 + 1, 1);
}

void Canvas::drawVLine(int32_t y1, int32_t y2, int32_t x) const
{
    fillRect(x, y1, 1, y2 - y1 + 1);
}

void Canvas::drawPixel(int32_t x, int32_t y, uint32_t colour) const
{
    plotColour(x, y, colour);
}

void Canvas::drawRect(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!overlapsClip(x, y, width, height))
        return;
    // Key and content describe what would be drawn, and a repeat returns before any pixel is set.
    // An input added later that alters the picture has to go into them too.
    const DrawGroup group(
        CanvasDrawingKey(*this, CanvasDrawingKey::Kind::Rect, x, y, width, height));
    if (group.repeated())
        return;
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    for (int32_t row = y; row <= bottom; ++row) {
        plotColour(x, row, drawColor);
        plotColour(right, row, drawColor);
    }
    for (int32_t column = x; column <= right; ++column) {
        plotColour(column, y, drawColor);
        plotColour(column, bottom, drawColor);
    }
}

void Canvas::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) const
{
    if (isClipEmpty())
        return;
    const Point origin = getAbsolutePosition();
    x1 += origin.x;
    x2 += origin.x;
    y1 += origin.y;
    y2 += origin.y;
    // Horizontal and vertical lines go through fillRect one pixel thick; width counts only for
    // slanted ones.
    if (y1 == y2)
        drawHLine(std::min(x1, x2), std::max(x1, x2), y1);
    else if (x1 == x2)
        drawVLine(std::min(y1, y2), std::max(y1, y2), x1);
    else
        drawSmoothLine(x1, y1, x2, y2, width);
}

void Canvas::drawImage(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint32_t flags, int bitsPerPixel) const
{
    if (width < 1 || height < 1 || isClipEmpty())
        return;
    const Point origin = getAbsolutePosition();
    const int32_t sx = origin.x + x;
    const int32_t sy = origin.y + y;
    // Null pixels ask for a filled rectangle. flags reach only one-bit bitmaps; other depths are
    // blitted with alpha 255.
    if (pixels == nullptr)
        fillRect(sx, sy, width, height);
    else if (bitsPerPixel == 1)
        drawMonoBitmap(static_cast<const uint8_t*>(pixels), sx, sy, width, height, flags);
    else
        blit(pixels, sx, sy, width, height, 255, bitsPerPixel);
}

void Canvas::drawImageAlpha(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                            int alpha, int bitsPerPixel) const
{
    if (width < 1 || height < 1 || isClipEmpty())
        return;
    const Point origin = getAbsolutePosition();
    const int32_t sx = origin.x + x;
    const int32_t sy = origin.y + y;
    if (pixels == nullptr)
        fillRect(sx, sy, width, height);
    else if (bitsPerPixel == 1)
        drawMonoBitmap(static_cast<const uint8_t*>(pixels), sx, sy, width, height, 0);
    else
        blit(pixels, sx, sy, width, height, alpha, bitsPerPixel);
}

void Canvas::drawMonoBitmap(const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
                            int32_t height, uint32_t flags) const
{
    if (pixels == nullptr || !overlapsClip(x, y, width, height))
        return;
    const int32_t bytesPerRow = (width + 7) / 8;
    const DrawGroup group(
        CanvasDrawingKey(*this, CanvasDrawingKey::Kind::MonoBitmap, x, y, width, height, flags),
        pixels, uint32_t(bytesPerRow * height));
    if (group.repeated())
        return;
    // The loop limits count bitmap columns and rows. A bitmap 22 wide at x 95, with a clip from
    // 100 to 110, draws columns 5 to 14.
    const int32_t firstColumn = std::max(clipX_ - x, 0);
    const int32_t endColumn = std::min(width, clipX_ + clipWidth_ - x);
    const int32_t firstRow = std::max(clipY_ - y, 0);
    const int32_t endRow = std::min(height, clipY_ + clipHeight_ - y);
    for (int32_t row = firstRow; row < endRow; ++row) {
        const int32_t screenRow = y + row;
        uint8_t mask = 0xFF;
        // Keeps the even columns on even screen rows and the odd columns on odd ones, a
        // checkerboard. Row parity follows the screen, column parity the bitmap.
        if (flags & MonoGrayed)
            mask = (screenRow & 1) == 0 ? 0xAA : 0x55;
        const uint8_t* line = pixels + row * bytesPerRow;
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            if ((line[column >> 3] & mask) & (0x80 >> (column & 7)))
                lcdSetPixel(x + column, screenRow, drawColor);
        }
    }
}

void Canvas::blit(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                  int alpha, int bitsPerPixel) const
{
    if (!overlapsClip(x, y, width, height))
        return;
    // Only the source window is clipped; position and full size go to lcdBlit unchanged, unlike in
    // fillRect, which passes the clipped rectangle itself.
    const int32_t sourceX = std::max(clipX_ - x, 0);
    const int32_t sourceY = std::max(clipY_ - y, 0);
    const int32_t visibleWidth = std::min(width, clipX_ + clipWidth_ - x) - sourceX;
    const int32_t visibleHeight = std::min(height, clipY_ + clipHeight_ - y) - sourceY;
    lcdBlit(pixels, x, y, width, height, sourceX, sourceY, visibleWidth, visibleHeight, alpha,
            bitsPerPixel, 0);
}

bool Canvas::isLineVisible(int32_t x, int32_t y, int32_t fontId) const
{
    if (isClipEmpty())
        return false;
    // The text is not measured: to the left, a line is dropped only if it starts 16383 pixels or
    // more before the clip.
    return x < clipX_ + clipWidth_ && x + TextCullDistance > clipX_ &&
           y + fontHeight(fontId) > clipY_ && y < clipY_ + clipHeight_;
}

int32_t Canvas::drawGlyph(int32_t x, int32_t y, uint32_t codePoint, int32_t fontId) const
{
    const Glyph glyph = Font(fontId).glyph(codePoint);
    if (glyph.pixels != nullptr)
        blit(glyph.pixels, x + glyph.leftBearing, y - glyph.topOffset, glyph.width, glyph.height,
             255, 8);
    // Returned even when the glyph has no pixels or lies outside the clip, so that the caller's
    // pen still moves past it.
    return glyph.advance;
}

void Canvas::drawText(int32_t x, int32_t y, const char* text, int32_t fontId) const
{
    if (text == nullptr || isClipEmpty())
        return;
    CanvasDrawingKey key(*this, CanvasDrawingKey::Kind::Text, x, y, fontId);
    key.fontState = fontRenderState();
    const DrawGroup group(key, text, uint32_t(std::strlen(text)));
    if (group.repeated() || !isLineVisible(x, y, fontId))
        return;
    // A glyph that starts past the clip's right edge is culled like a line
    // that does, and so is every glyph after it.
    const int32_t clipRight = clipX_ + clipWidth_;
    int32_t pen = x;
    uint32_t codePoint;
    // Null from decodeUtf8 ends the text. Glyphs left of the clip still go through drawGlyph,
    // since their advances place the ones that follow.
    while (pen < clipRight && (text = String::decodeUtf8(text, &codePoint)) != nullptr)
        pen += drawGlyph(pen, y, codePoint, fontId);
}

void Canvas::drawNumber(int32_t value, int32_t x, int32_t y, int32_t fontId,
                        const String* suffix) const
{
    if (isClipEmpty())
        return;
    const char* suffixText = suffix != nullptr ? suffix->c_str() : nullptr;
    // The last argument tells a missing suffix from an empty one, as both have a content length of
    // 0.
    CanvasDrawingKey key(*this, CanvasDrawingKey::Kind::Number, x, y, fontId, value,
                         suffixText != nullptr);
    key.fontState = fontRenderState();
    const DrawGroup group(key, suffixText,
                          suffixText != nullptr ? uint32_t(std::strlen(suffixText)) : 0);
    if (group.repeated() || !isLineVisible(x, y, fontId))
        return;
    int32_t pen = x;
    // The magnitude as unsigned, so the most negative value has one too.
    uint32_t rest = uint32_t(value);
    if (value < 0) {
        pen += drawGlyph(pen, y, '-', fontId);
        rest = 0u - rest;
    }
    bool started = false;
    // Ten digits are enough for a 32-bit magnitude. Leading zeros are skipped except at divisor 1,
    // so that 0 still prints one digit. For -105 the minus is already drawn; 100 gives 1, 10 gives
    // 0 because a digit has started, and 1 gives 5.
    for (uint32_t divisor = 1000000000; divisor != 0; divisor /= 10) {
        const uint32_t digit = rest / divisor;
        if (digit == 0 && !started && divisor != 1)
            continue;
        started = true;
        pen += drawGlyph(pen, y, '0' + digit, fontId);
        rest %= divisor;
    }
    if (suffixText == nullptr)
        return;
    const char* text = suffixText;
    uint32_t codePoint;
    while ((text = String::decodeUtf8(text, &codePoint)) != nullptr)
        pen += drawGlyph(pen, y, codePoint, fontId);
}
