#pragma once

#include "graphics/CoverageBlend.h"
#include "graphics/RasterizerCells.h"
#include "graphics/RasterizerScanline.h"

#include <array>
#include <cstdint>

class RenderBuffer;

enum class FillRule : uint8_t
{
    NonZero = 0,
    EvenOdd = 1,
};

// Byte order of the pixels a sweep blends into.
enum class PixelLayout : uint8_t
{
    Rgb,  // 3 bytes red, green, blue (the display's frame buffer)
    Bgr,  // 3 bytes blue, green, red (24-bit images)
    Bgra, // 4 bytes blue, green, red, alpha (32-bit images)
};

// Takes the covered runs of a sweep: `length` pixels from (x, y) rightwards,
// pixel i with the alpha covers[i], all inside the swept area. The covers
// are valid during the call only.
class CoverageSink
{
public:
    virtual void span(int32_t x, int32_t y, const uint8_t* covers, uint32_t length) = 0;

protected:
    ~CoverageSink() = default;
};

// The anti-aliasing scanline rasterizer: the cells of the outlines, the
// scanline that collects one row's spans, the fill rule and the gamma table
// that maps a coverage 0..255 to an alpha 0..255.
//
// Usage: reset(), then moveTo/lineTo in 1/256-pixel fixed point for every
// contour (contours close themselves), then sweep() once or several times.
// A sweep blends every covered pixel with the weight coverage x opacity
// (blendCoverage).
class Rasterizer
{
public:
    using GammaTable = std::array<uint8_t, 256>;

    // Monotone curve that darkens partial coverage: 0 -> 0, 16 -> 9,
    // 64 -> 39, 128 -> 85, 192 -> 154, 255 -> 255.
    static const GammaTable& defaultGamma();

    // Non-zero rule, default gamma.
    Rasterizer();

    void reset() { cells_.reset(); }
    // Forgets the outlines and frees the cells and the scanline.
    void release()
    {
        cells_.release();
        scanline_.release();
    }
    void moveTo(int32_t x, int32_t y) { cells_.moveTo(x, y); }
    void lineTo(int32_t x, int32_t y) { cells_.lineTo(x, y); }
    RasterCells& cells() { return cells_; }

    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule) { fillRule_ = rule; }
    const GammaTable& gamma() const { return gamma_; }
    void setGamma(const GammaTable& table) { gamma_ = table; }
    // Entry i becomes floor((i / 255)^exponent * 255).
    void setGammaPower(double exponent);

    // Alpha of a pixel whose accumulated value v is cover * 512 - area:
    // coverage |v| >> 9, folded by the even-odd rule, at most 255, through
    // the gamma table.
    uint8_t alphaOf(int64_t accumulated) const;

    // Sorts the cells (when not done yet) and blends every covered pixel
    // inside the buffer in the colour. Nothing is drawn when the cells could
    // not all be allocated or the scanline's arrays cannot be.
    void sweep(const RenderBuffer& buffer, SpanColour colour, PixelLayout layout);
    // Sorts the cells (when not done yet) and hands the covered runs inside
    // the area (0, 0, width, height) to the sink, row by row from the top.
    void sweep(int32_t width, int32_t height, CoverageSink& sink);
    // Whether the pixel (x, y) gets a non-zero alpha from the outlines (the
    // sweep's rule, without drawing).
    bool hitTest(int32_t x, int32_t y);

private:
    void emitRow(int32_t width, int32_t height, CoverageSink& sink) const;

    RasterCells cells_;
    Scanline scanline_;
    FillRule fillRule_ = FillRule::NonZero;
    GammaTable gamma_;
};
