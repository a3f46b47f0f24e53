/*
 * Collects points, turns them into an outline in the rasterizer and draws its coverage in one
 * colour. renderPolygon may clip the points first, while renderPolyline widens them into two
 * sides; both go through buildOutline and then renderSpans, which sweeps into the target image or,
 * for a canvas, into recorded runs handed to the display. Two results are kept between calls, the
 * outline (outlineBuilt_) and the runs (sweptValid_), and code that alters the rasterizer's
 * outline has to clear sweptValid_ or old runs are drawn.
 */
#include "graphics/Renderer.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Largest coordinate, in pixels, that the rasterizer holds.
constexpr float MaxCoordinate = float(RasterCells::MaxCoordinate / RasterCells::SubpixelScale);

bool isFinite(const RenderPoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Pixels to 1/256-pixel fixed point (clamped, truncated).
int32_t toSubpixel(float value)
{
    // Clamping keeps the conversion to int32_t in range but would let NaN through, so callers
    // check isFinite first. 1.5 becomes 384.
    return int32_t(std::clamp(value, -MaxCoordinate, MaxCoordinate) *
                   float(RasterCells::SubpixelScale));
}

uint8_t opacityByte(float opacity)
{
    // Written as a negation so that NaN also gives 0.
    if (!(opacity > 0.0f))
        return 0;
    if (opacity > 1.0f)
        return 255;
    // Rounds down: 0.5 gives 127.
    return uint8_t(std::floor(opacity * 255.0f));
}

// Keeps the runs of a sweep over an area of the display as the display's
// blendSpans takes them, on the screen.
class RunRecorder final : public CoverageSink
{
public:
    RunRecorder(std::vector<uint8_t>& runs, int32_t left, int32_t top)
        : runs_(runs), left_(left), top_(top)
    {
        runs_.clear();
    }

    void span(int32_t x, int32_t y, const uint8_t* covers, uint32_t length) override
    {
        x += left_;
        y += top_;
        if (x < 0 || y < 0 || x >= DisplayDriver::Width || y >= DisplayDriver::Height)
            return;
        // Cut at the right screen edge; only the coverage bytes that remain are copied.
        length = std::min<uint32_t>(length, uint32_t(DisplayDriver::Width - x));
        const DisplayDriver::CoverageRun run{uint16_t(x), uint16_t(y), length};
        const size_t at = runs_.size();
        // Each record is the run header followed directly by its coverage bytes. The next header
        // can therefore start at any byte offset, which is why it is written with memcpy.
        runs_.resize(at + sizeof run + length);
        std::memcpy(runs_.data() + at, &run, sizeof run);
        std::memcpy(runs_.data() + at + sizeof run, covers, length);
    }

private:
    std::vector<uint8_t>& runs_;
    int32_t left_;
    int32_t top_;
};

bool samePoints(const RenderPointList& a, const RenderPointList& b)
{
    // The comparison is bytewise, so 0.0 and -0.0 count as different; that only costs a rebuild.
    // Empty lists are handled first because they have no element 0.
    return a.count() == b.count() &&
           (a.count() == 0 || std::memcmp(&a[0], &b[0], a.count() * sizeof(RenderPoint)) == 0);
}

} // namespace

Renderer::Renderer() = default;

Renderer::Renderer(const Canvas& canvas)
{
    attachCanvas(canvas);
}

void Renderer::init(ImageData* target, int32_t imageReference)
{
    clearState();
    buffer_.detach();
    canvasArea_ = ScreenArea{};
    target_ = target;
    imageReference_ = imageReference;
    if (target_ != nullptr)
        attachTargetImage();
}

void Renderer::attachCanvas(const Canvas& canvas)
{
    // A target image takes precedence over the canvas.
    if (target_ != nullptr)
        return;
    // The clip lies inside the screen by construction; the intersection only
    // guards a root canvas given a larger clip.
    const int32_t left = std::max(canvas.clipX(), 0);
    const int32_t top = std::max(canvas.clipY(), 0);
    const int32_t right =
        std::min(canvas.clipX() + canvas.clipWidth(), int32_t(DisplayDriver::Width));
    const int32_t bottom =
        std::min(canvas.clipY() + canvas.clipHeight(), int32_t(DisplayDriver::Height));
    canvasArea_ = canvas.isClipEmpty() || left >= right || top >= bottom
                      ? ScreenArea{}
                      : ScreenArea{left, top, right - left, bottom - top};
}

void Renderer::setAlpha(float opacity)
{
    // Opacity is applied when the spans are drawn, so the outline and the kept runs remain usable.
    opacity_ = opacity;
}

void Renderer::setClipping(float x, float y, float width, float height)
{
    clipBox_ = ClipBox{x, y, width, height};
    clipping_ = true;
    changed_ = true;
}

void Renderer::resetClipping()
{
    if (!clipping_)
        return;
    clipping_ = false;
    changed_ = true;
}

void Renderer::reset()
{
    points_.clear();
    changed_ = true;
}

std::size_t Renderer::runtimeHeapBytes() const
{
    // Counts capacity, not the points in use, since cleared lists may still hold memory.
    const std::size_t points = std::size_t{points_.capacity()} + firstSide_.capacity() +
                               secondSide_.capacity() + builtPoints_.capacity();
    return points * sizeof(RenderPoint) + sweptRuns_.capacity();
}

void Renderer::releaseOutline()
{
    rasterizer_.release();
    // Both flags must drop with the cells: the points may still match, and an empty rasterizer
    // would otherwise pass for a built outline.
    outlineBuilt_ = false;
    sweptValid_ = false;
}

void Renderer::addPoint(float x, float y)
{
    const RenderPoint point{x, y};
    if (isFinite(point))
        points_.append(point);
    changed_ = true;
}

void Renderer::renderPolygon(uint32_t colour)
{
    if (points_.count() < 2)
        return;
    const bool kept = clipping_ ? outline_ == Outline::Polygon && !changed_ && outlineBuilt_
                                : outlineBuiltFrom(Outline::Polygon);
    if (kept && !rasterizer_.cells().allocationFailed()) {
        renderSpans(colour);
        return;
    }
    outline_ = Outline::Polygon;
    strokeWidth_ = 0.0f;
    if (clipping_) {
        // The clipped polygon goes to a separate list because points_ is the input, and is then
        // copied back so that buildOutline records the clipped points.
        RenderPointList clipped(MaxPoints);
        clipPolygonToBox(points_, clipBox_, clipped);
        points_.clear();
        for (const RenderPoint& point : clipped)
            points_.append(point);
        // Nothing drawable is left inside the box. The previous outline is removed too, so that a
        // later call cannot take it for this polygon.
        if (points_.count() < 2) {
            rasterizer_.reset();
            outlineBuilt_ = false;
            sweptValid_ = false;
            return;
        }
    }
    buildOutline(points_, nullptr);
    renderSpans(colour);
}

void Renderer::renderPolyline(float width, uint32_t colour)
{
    if (points_.count() < 2)
        return;
    changed_ = false;
    // The width is compared exactly, so the slightest change rebuilds the stroke.
    if (outlineBuiltFrom(Outline::Stroke) && width == strokeWidth_ &&
        !rasterizer_.cells().allocationFailed()) {
        renderSpans(colour);
        return;
    }
    outline_ = Outline::Stroke;
    strokeWidth_ = width;
    // Half the width goes to each side of the line.
    buildStrokeOutline(points_, width * 0.5f, firstSide_, secondSide_);
    buildOutline(firstSide_, &secondSide_);
    renderSpans(colour);
}

bool Renderer::outlineBuiltFrom(Outline kind) const
{
    return outlineBuilt_ && outline_ == kind && samePoints(points_, builtPoints_);
}

void Renderer::clearState()
{
    rasterizer_.reset();
    points_.clear();
    firstSide_.clear();
    secondSide_.clear();
    builtPoints_.clear();
    outlineBuilt_ = false;
    sweptValid_ = false;
    changed_ = false;
    outline_ = Outline::Polygon;
    strokeWidth_ = 0.0f;
    opacity_ = 1.0f;
    clipBox_ = ClipBox{};
    clipping_ = false;
}

void Renderer::buildOutline(const RenderPointList& forward, const RenderPointList* backward)
{
    rasterizer_.reset();
    sweptValid_ = false;
    builtPoints_.clear();
    for (const RenderPoint& point : points_)
        builtPoints_.append(point);
    // If the copy could not take every point, the outline is still drawn now but not reused,
    // because later comparisons would be made against an incomplete list.
    outlineBuilt_ = builtPoints_.count() == points_.count();
    bool started = false;
    auto add = [&](const RenderPoint& point) {
        // Stroke sides are computed points that did not pass through addPoint's check.
        if (!isFinite(point))
            return;
        const int32_t x = toSubpixel(point.x);
        const int32_t y = toSubpixel(point.y);
        if (started) {
            rasterizer_.lineTo(x, y);
        } else {
            rasterizer_.moveTo(x, y);
            started = true;
        }
    };
    // Running back along the second side makes one loop: sides A0 A1 A2 and B0 B1 B2 give A0 A1 A2
    // B2 B1 B0.
    for (const RenderPoint& point : forward)
        add(point);
    if (backward != nullptr)
        for (uint16_t i = backward->count(); i > 0; --i)
            add((*backward)[i - 1]);
}

void Renderer::renderSpans(uint32_t colour)
{
    // The lowest byte comes first: 0x00112233 is passed on as 0x33, 0x22, 0x11, then the opacity.
    const SpanColour span{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                          opacityByte(opacity_)};
    if (target_ == nullptr) {
        renderCanvasSpans(span);
        return;
    }
    // The image may have been given new pixels since the last rendering.
    attachTargetImage();
    const PixelLayout layout = target_->bitsPerPixel() == 32 ? PixelLayout::Bgra : PixelLayout::Bgr;
    rasterizer_.sweep(buffer_, span, layout);
}

void Renderer::renderCanvasSpans(SpanColour colour)
{
    // A moved or resized area needs a new sweep because the runs hold screen positions already cut
    // to the screen. A change of colour or opacity alone reuses them.
    if (!sweptValid_ || !(sweptArea_ == canvasArea_)) {
        RunRecorder recorder(sweptRuns_, canvasArea_.x, canvasArea_.y);
        rasterizer_.sweep(canvasArea_.width, canvasArea_.height, recorder);
        // A sweep without runs may have failed to allocate: it is not kept.
        sweptValid_ = !sweptRuns_.empty();
        sweptArea_ = canvasArea_;
    }
    lcdBlendSpans(sweptRuns_.data(), uint32_t(sweptRuns_.size()), colour);
}

void Renderer::attachTargetImage()
{
    const uint8_t depth = target_->bitsPerPixel();
    if (depth != 24 && depth != 32) {
        buffer_.detach();
        return;
    }
    // Rows are taken as packed without padding: a 24-bit image 10 pixels wide has a stride of 30
    // bytes.
    const uint32_t bytesPerPixel = depth / 8u;
    buffer_.attach(target_->pixels(), target_->width(), target_->height(),
                   int32_t(bytesPerPixel * target_->width()));
}
