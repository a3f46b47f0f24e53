// The round and oblique primitives of Canvas: rounded rectangles, circles and
// smooth lines, plotted pixel by pixel with the runs of filled shapes drawn as
// horizontal lines.
#include "graphics/Canvas.h"

#include "graphics/DisplayDriver.h"
#include "graphics/DrawGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float Sqrt2 = 1.4142135f;

// √(r² − d²) split into its whole part and its fraction.
struct CircleSpan
{
    int32_t whole;
    float fraction;

    CircleSpan(int32_t radius, int32_t distance)
    {
        const float s = std::sqrt(float(radius * radius - distance * distance));
        whole = int32_t(s);
        fraction = s - float(whole);
    }
    // ⌊fraction × 255⌋: the coverage of the pixel just beyond the span.
    uint32_t edgeAlpha() const { return uint32_t(fraction * 255.0f); }
    // The inner pixel's coverage.
    uint32_t innerAlpha() const { return 255 - edgeAlpha(); }
};

} // namespace

void Canvas::drawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t radius) const
{
    if (!overlapsClip(x, y, width, height))
        return;
    const DrawGroup group(
        CanvasDrawingKey(*this, CanvasDrawingKey::Kind::RoundRect, x, y, width, height, radius));
    if (group.repeated())
        return;
    const int32_t r = std::max(radius, 0);
    if (r < height - r) {
        for (int32_t row = y + r; row <= y + height - r - 1; ++row) {
            plotColour(x, row, drawColor);
            plotColour(x + width - 1, row, drawColor);
        }
    }
    if (r < width - r) {
        for (int32_t column = x + r; column <= x + width - r - 1; ++column) {
            plotColour(column, y, drawColor);
            plotColour(column, y + height - 1, drawColor);
        }
    }
    const int32_t left = x + r;
    const int32_t right = x + width - r - 1;
    const int32_t top = y + r;
    const int32_t bottom = y + height - r - 1;
    // Plots one circle point (dx, dy >= 0) into each corner's own quadrant.
    auto plotCorners = [&](int32_t dx, int32_t dy) {
        plotColour(left - dx, top - dy, drawColor);
        plotColour(right + dx, top - dy, drawColor);
        plotColour(left - dx, bottom + dy, drawColor);
        plotColour(right + dx, bottom + dy, drawColor);
    };
    int32_t px = r;
    int32_t py = 0;
    int32_t err = 0;
    int32_t dx = 1 - 2 * r;
    int32_t dy = 1;
    while (px >= py) {
        plotCorners(px, py);
        plotCorners(py, px);
        ++py;
        err += dy;
        dy += 2;
        if (2 * err + dx > 0) {
            --px;
            err += dx;
            dx += 2;
        }
    }
}

void Canvas::fillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t radius) const
{
    if (!overlapsClip(x, y, width, height))
        return;
    const DrawGroup group(CanvasDrawingKey(*this, CanvasDrawingKey::Kind::FilledRoundRect, x, y,
                                           width, height, radius));
    if (group.repeated())
        return;
    // The two bands may not overlap.
    const int32_t r = std::clamp(radius, 0, height / 2);
    const float bandAlpha = float(drawColor >> 24);
    const int32_t left = x + r;
    const int32_t right = x + width - r - 1;
    const int32_t top = y + r;
    const int32_t bottom = y + height - r - 1;
    // When the corners overlap, the column walk starts this far in, where the
    // two corner circles meet.
    const int32_t inset = std::max(0, (2 * r - width) / 2);
    const int32_t split = int32_t(float(r) / Sqrt2);
    auto edge = [&](int32_t column, int32_t distance, float fraction) {
        const uint32_t alpha = uint32_t(fraction * bandAlpha);
        plot(column, top - distance, alpha);
        plot(column, bottom + distance, alpha);
    };
    // Row by row: the runs of both bands, and the side edge pixels of the
    // rows near the inner edge.
    for (int32_t distance = 1; distance <= r; ++distance) {
        const CircleSpan span(r, distance);
        if (left - span.whole <= right + span.whole) {
            drawHLine(left - span.whole, right + span.whole, top - distance);
            drawHLine(left - span.whole, right + span.whole, bottom + distance);
        }
        if (distance <= split) {
            edge(left - span.whole - 1, distance, span.fraction);
            edge(right + span.whole + 1, distance, span.fraction);
        }
    }
    // Column by column: the edge pixels above and below the caps.
    for (int32_t i = inset; i <= split; ++i) {
        const CircleSpan span(r, i);
        if (span.whole + 1 > r)
            continue;
        edge(left - i, span.whole + 1, span.fraction);
        edge(right + i, span.whole + 1, span.fraction);
    }
    if (height - 2 * r > 0)
        fillRect(x, y + r, width, height - 2 * r);
}

void Canvas::drawCircle(int32_t cx, int32_t cy, int32_t radius) const
{
    if (isClipEmpty() || cx - radius >= clipX_ + clipWidth_ || clipX_ >= cx + radius ||
        clipY_ >= cy + radius || cy - radius >= clipY_ + clipHeight_)
        return;
    const DrawGroup group(CanvasDrawingKey(*this, CanvasDrawingKey::Kind::Circle, cx, cy, radius));
    if (group.repeated())
        return;
    const int32_t n = int32_t(std::round(float(radius) / Sqrt2));
    for (int32_t i = 0; i <= n; ++i) {
        const CircleSpan span(radius, i);
        const int32_t k = span.whole;
        for (int32_t sx : {-i, i}) {
            for (int32_t sy : {-1, 1}) {
                plot(cx + sx, cy + sy * k, span.innerAlpha());
                plot(cx + sx, cy + sy * (k + 1), span.edgeAlpha());
                plot(cx + sy * k, cy + sx, span.innerAlpha());
                plot(cx + sy * (k + 1), cy + sx, span.edgeAlpha());
            }
        }
    }
}

void Canvas::fillCircle(int32_t cx, int32_t cy, int32_t radius) const
{
    if (isClipEmpty() || cx - radius >= clipX_ + clipWidth_ || clipX_ >= cx + radius ||
        clipY_ >= cy + radius || cy - radius >= clipY_ + clipHeight_)
        return;
    const DrawGroup group(
        CanvasDrawingKey(*this, CanvasDrawingKey::Kind::FilledCircle, cx, cy, radius));
    if (group.repeated())
        return;
    const int32_t n = int32_t(std::round(float(radius) / Sqrt2));
    // Caps: the rows above and below the middle, one run each time the
    // height drops.
    int32_t previous = 0;
    for (int32_t i = 0; i <= n; ++i) {
        const CircleSpan span(radius, i);
        if (i > 0 && previous != 0 && span.whole != previous) {
            drawHLine(cx - (i - 1), cx + (i - 1), cy - previous);
            drawHLine(cx - (i - 1), cx + (i - 1), cy + previous);
        }
        previous = span.whole;
        for (int32_t sx : {-i, i}) {
            plot(cx + sx, cy - (previous + 1), span.edgeAlpha());
            plot(cx + sx, cy + (previous + 1), span.edgeAlpha());
        }
    }
    // Middle: one run per row, with its edge pixels.
    for (int32_t j = 0; j <= n; ++j) {
        const CircleSpan span(radius, j);
        const int32_t k = span.whole;
        for (int32_t sy : {-j, j}) {
            drawHLine(cx - k, cx + k, cy + sy);
            plot(cx + k + 1, cy + sy, span.edgeAlpha());
            plot(cx - k - 1, cy + sy, span.edgeAlpha());
        }
    }
}

void Canvas::drawSmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) const
{
    const int32_t minX = std::min(x1, x2);
    const int32_t minY = std::min(y1, y2);
    if (!overlapsClip(minX, minY, std::max(x1, x2) - minX + 1, std::max(y1, y2) - minY + 1))
        return;
    const DrawGroup group(
        CanvasDrawingKey(*this, CanvasDrawingKey::Kind::SmoothLine, x1, y1, x2, y2, width));
    if (group.repeated())
        return;
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    // Walk along the major axis (a) and step the minor one (b) in 16.16.
    int32_t a1 = steep ? y1 : x1;
    int32_t a2 = steep ? y2 : x2;
    int32_t b1 = steep ? x1 : y1;
    int32_t b2 = steep ? x2 : y2;
    if (a1 == a2)
        return;
    if (a2 < a1) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int64_t step = int64_t(b2 - b1) * 65536 / (a2 - a1);
    int64_t fb = int64_t(b1) * 65536;
    auto put = [&](int32_t a, int32_t b, uint32_t alpha) {
        if (steep)
            plot(b, a, alpha);
        else
            plot(a, b, alpha);
    };
    for (int32_t a = a1; a <= a2; ++a) {
        const int32_t b = int32_t(fb >> 16);
        const uint32_t f = uint32_t(((fb & 0xFFFF) * 255) >> 16);
        put(a, b, 255 - f);
        for (int32_t k = 1; k < width; ++k)
            put(a, b + k, 255);
        put(a, b + width, f);
        fb += step;
    }
}
