#include "graphics/Renderer.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"

#include <algorithm>
#include <cmath>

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
    return int32_t(std::clamp(value, -MaxCoordinate, MaxCoordinate) *
                   float(RasterCells::SubpixelScale));
}

uint8_t opacityByte(float opacity)
{
    if (!(opacity > 0.0f))
        return 0;
    if (opacity > 1.0f)
        return 255;
    return uint8_t(std::floor(opacity * 255.0f));
}

// Hands the runs of a sweep over an area of the display to the display.
class DisplaySpans final : public CoverageSink
{
public:
    DisplaySpans(int32_t left, int32_t top, SpanColour colour)
        : left_(left), top_(top), colour_(colour)
    {
    }

    void span(int32_t x, int32_t y, const uint8_t* covers, uint32_t length) override
    {
        lcdBlendSpan(left_ + x, top_ + y, covers, length, colour_);
    }

private:
    int32_t left_;
    int32_t top_;
    SpanColour colour_;
};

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
    firstSide_.clear();
    secondSide_.clear();
    strokeWidth_ = 0.0f;
    changed_ = true;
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
    if (outline_ == Outline::Stroke) {
        outline_ = Outline::Polygon;
        strokeWidth_ = 0.0f;
    } else if (!changed_) {
        renderSpans(colour);
        return;
    }
    firstSide_.clear();
    secondSide_.clear();
    if (clipping_) {
        RenderPointList clipped(MaxPoints);
        clipPolygonToBox(points_, clipBox_, clipped);
        points_.clear();
        for (const RenderPoint& point : clipped)
            points_.append(point);
        if (points_.count() < 2) {
            rasterizer_.reset();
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
    if (outline_ != Outline::Polygon && width == strokeWidth_ && !changed_) {
        renderSpans(colour);
        return;
    }
    outline_ = Outline::Stroke;
    strokeWidth_ = width;
    buildStrokeOutline(points_, width * 0.5f, firstSide_, secondSide_);
    changed_ = false;
    buildOutline(firstSide_, &secondSide_);
    renderSpans(colour);
}

void Renderer::clearState()
{
    rasterizer_.reset();
    points_.clear();
    firstSide_.clear();
    secondSide_.clear();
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
    bool started = false;
    auto add = [&](const RenderPoint& point) {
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
    for (const RenderPoint& point : forward)
        add(point);
    if (backward != nullptr)
        for (uint16_t i = backward->count(); i > 0; --i)
            add((*backward)[i - 1]);
}

void Renderer::renderSpans(uint32_t colour)
{
    const SpanColour span{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                          opacityByte(opacity_)};
    if (target_ == nullptr) {
        DisplaySpans display(canvasArea_.x, canvasArea_.y, span);
        rasterizer_.sweep(canvasArea_.width, canvasArea_.height, display);
        return;
    }
    // The image may have been given new pixels since the last rendering.
    attachTargetImage();
    const PixelLayout layout = target_->bitsPerPixel() == 32 ? PixelLayout::Bgra : PixelLayout::Bgr;
    rasterizer_.sweep(buffer_, span, layout);
}

void Renderer::attachTargetImage()
{
    const uint8_t depth = target_->bitsPerPixel();
    if (depth != 24 && depth != 32) {
        buffer_.detach();
        return;
    }
    const uint32_t bytesPerPixel = depth / 8u;
    buffer_.attach(target_->pixels(), target_->width(), target_->height(),
                   int32_t(bytesPerPixel * target_->width()));
}
