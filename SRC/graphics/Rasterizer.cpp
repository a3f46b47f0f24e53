/*
 * Turns the sorted cells of an outline into runs of alpha values and blends them into a render
 * buffer or hands them to a sink. The sink sweep walks the cells in key order, adds up their cover
 * along each row, converts the sums with alphaOf and collects the results in the scanline, which
 * emitRow clips and delivers at the end of the row. The buffer sweep is the same walk with
 * BufferBlend as its sink. hitTest repeats the sums for a single pixel and leaves the scanline
 * alone.
 */
#include "graphics/Rasterizer.h"

#include "graphics/RenderBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

struct GammaAnchor
{
    int coverage;
    int alpha;
};

// Coverages must rise strictly from 0 to 255: makeDefaultGamma divides by their differences and
// expects the last anchor to bound every table index.
constexpr GammaAnchor GammaAnchors[] = {
    {0, 0},    {1, 0},     {2, 1},     {16, 9},    {32, 19},   {64, 39},   {96, 60},
    {128, 85}, {160, 116}, {192, 154}, {224, 202}, {254, 253}, {255, 255},
};
constexpr int GammaAnchorCount = int(std::size(GammaAnchors));

// Monotone piecewise cubic (Hermite with harmonic-mean slopes) through the
// anchors, rounded to whole alphas.
constexpr Rasterizer::GammaTable makeDefaultGamma()
{
    double secant[GammaAnchorCount - 1] = {};
    for (int k = 0; k + 1 < GammaAnchorCount; ++k)
        secant[k] = double(GammaAnchors[k + 1].alpha - GammaAnchors[k].alpha) /
                    (GammaAnchors[k + 1].coverage - GammaAnchors[k].coverage);
    double slope[GammaAnchorCount] = {};
    slope[0] = secant[0];
    slope[GammaAnchorCount - 1] = secant[GammaAnchorCount - 2];
    for (int k = 1; k + 1 < GammaAnchorCount; ++k) {
        // Where the curve is flat or turns, the slope stays 0, which avoids a division by zero and
        // any overshoot. The first secant is 0, so this applies at anchor 1.
        if (secant[k - 1] * secant[k] <= 0)
            continue;
        const double before = GammaAnchors[k].coverage - GammaAnchors[k - 1].coverage;
        const double after = GammaAnchors[k + 1].coverage - GammaAnchors[k].coverage;
        const double w1 = 2 * after + before;
        const double w2 = after + 2 * before;
        // Harmonic mean of the neighbouring secants, weighted by the segment widths. At coverage
        // 128 the secants are 25/32 and 31/32 with equal weights, giving about 0.865.
        slope[k] = (w1 + w2) / (w1 / secant[k - 1] + w2 / secant[k]);
    }
    Rasterizer::GammaTable table{};
    int k = 0;
    for (int i = 0; i < 256; ++i) {
        // Strictly less, so an index equal to an anchor ends its segment with t = 1; index 255
        // therefore stays in the last segment and k + 1 never leaves the array.
        while (GammaAnchors[k + 1].coverage < i)
            ++k;
        const double span = GammaAnchors[k + 1].coverage - GammaAnchors[k].coverage;
        const double t = (i - GammaAnchors[k].coverage) / span;
        const double t2 = t * t;
        const double t3 = t2 * t;
        const double value =
            (2 * t3 - 3 * t2 + 1) * GammaAnchors[k].alpha + (t3 - 2 * t2 + t) * span * slope[k] +
            (-2 * t3 + 3 * t2) * GammaAnchors[k + 1].alpha + (t3 - t2) * span * slope[k + 1];
        table[i] = uint8_t(std::clamp(int(value + 0.5), 0, 255));
    }
    return table;
}

constexpr Rasterizer::GammaTable DefaultGamma = makeDefaultGamma();
static_assert(DefaultGamma[0] == 0 && DefaultGamma[1] == 0 && DefaultGamma[2] == 1);
static_assert(DefaultGamma[128] == 85 && DefaultGamma[254] == 253 && DefaultGamma[255] == 255);

// Blends the runs into the rows of a buffer in one colour.
class BufferBlend final : public CoverageSink
{
public:
    BufferBlend(const RenderBuffer& buffer, SpanColour colour, PixelLayout layout)
        : buffer_(buffer), alpha_(colour.alpha)
    {
        switch (layout) {
        case PixelLayout::Rgb:
            source_[0] = colour.red;
            source_[1] = colour.green;
            source_[2] = colour.blue;
            break;
        case PixelLayout::Bgr:
        case PixelLayout::Bgra:
            source_[0] = colour.blue;
            source_[1] = colour.green;
            source_[2] = colour.red;
            source_[3] = colour.alpha;
            bytes_ = layout == PixelLayout::Bgra ? 4 : 3;
            break;
        }
    }

    void span(int32_t x, int32_t y, const uint8_t* covers, uint32_t length) override
    {
        // No clipping here: emitRow has already cut the run to the buffer's width and height.
        uint8_t* pixels = buffer_.row(uint32_t(y));
        if (bytes_ == 4)
            blendCoverage<4>(pixels + x * 4, covers, length, source_, alpha_);
        else
            blendCoverage<3>(pixels + x * 3, covers, length, source_, alpha_);
    }

private:
    const RenderBuffer& buffer_;
    uint8_t source_[4] = {};
    int bytes_ = 3;
    int32_t alpha_;
};

} // namespace

const Rasterizer::GammaTable& Rasterizer::defaultGamma()
{
    return DefaultGamma;
}

Rasterizer::Rasterizer() : gamma_(DefaultGamma) {}

void Rasterizer::setGammaPower(double exponent)
{
    for (int i = 0; i < 256; ++i) {
        const double value = std::floor(std::pow(i / 255.0, exponent) * 255.0);
        // An exponent of 2 maps 128 to 64 (64.25 floored). The clamp precedes the cast because a
        // negative exponent gives infinity at entry 0.
        gamma_[i] = uint8_t(std::clamp(value, 0.0, 255.0));
    }
}

uint8_t Rasterizer::alphaOf(int64_t accumulated) const
{
    // The magnitude is shifted (not the signed value), so that both
    // orientations of an outline give the same coverage.
    int64_t coverage = (accumulated < 0 ? -accumulated : accumulated) >> 9;
    if (fillRule_ == FillRule::EvenOdd) {
        // Folds the coverage with a period of two full windings: 512 becomes 0, a hole, and 384
        // becomes 512 - 384 = 128.
        coverage &= 511;
        if (coverage > 256)
            coverage = 512 - coverage;
    }
    // Full cover is 256 (256 * 512 >> 9), one more than the table's last index.
    return gamma_[std::min<int64_t>(coverage, 255)];
}

void Rasterizer::sweep(const RenderBuffer& buffer, SpanColour colour, PixelLayout layout)
{
    if (buffer.isEmpty())
        return;
    BufferBlend blend(buffer, colour, layout);
    sweep(int32_t(std::min<uint32_t>(buffer.width(), 0x7FFF)),
          int32_t(std::min<uint32_t>(buffer.height(), 0x7FFF)), blend);
}

void Rasterizer::sweep(int32_t width, int32_t height, CoverageSink& sink)
{
    RasterCell* const* cell = cells_.sortCells();
    if (cell == nullptr || width <= 0 || height <= 0)
        return;
    // Only the area's columns are collected; cells left of it still count
    // for the cover of the pixels to their right.
    const int32_t minX = std::max(cells_.minX(), 0);
    const int32_t endX = std::min(cells_.maxX(), width);
    if (minX >= endX || cells_.maxY() <= 0 || cells_.minY() >= height)
        return;
    if (!scanline_.reset(minX, endX, 0, 0))
        return;

    int32_t row = (*cell)->y;
    int64_t coverSum = 0;
    while (*cell != nullptr) {
        // Cells are sorted by row, so a new y means the collected row is complete. The cover sum
        // restarts because it only carries rightwards within a row.
        if ((*cell)->y != row) {
            emitRow(width, height, sink);
            scanline_.clearSpans();
            row = (*cell)->y;
            coverSum = 0;
        }
        const bool rowVisible = row >= 0 && row < height;
        const int32_t x = (*cell)->x;
        const int32_t key = (*cell)->key;
        int64_t area = 0;
        // Several edges may cross one pixel; their cells are summed first, as fill rule and gamma
        // apply to the total, not to each part.
        for (; *cell != nullptr && (*cell)->key == key; ++cell) {
            area += (*cell)->area;
            coverSum += (*cell)->cover;
        }
        int32_t nextFree = x;
        if (area != 0) {
            if (rowVisible && x >= minX && x < endX) {
                // With a cover sum of 256 and an area of 65536 this is 131072 - 65536 = 65536,
                // coverage 128, which the default gamma turns into 85.
                const uint8_t alpha = alphaOf(coverSum * 512 - area);
                if (alpha != 0)
                    scanline_.addCell(x, row, alpha);
            }
            // The pixel is dealt with, so the run starts after it. With a zero area it stays at x
            // and the pixel joins the run at full cover.
            nextFree = x + 1;
        }
        const RasterCell* next = *cell;
        // No edge lies between two cells of a row, so the pixels there share one alpha from the
        // cover sum alone.
        if (rowVisible && next != nullptr && next->y == row && next->x > nextFree) {
            const uint8_t alpha = alphaOf(coverSum * 512);
            const int32_t from = std::max(nextFree, minX);
            const int32_t to = std::min<int32_t>(next->x, endX);
            if (alpha != 0 && from < to)
                scanline_.addSpan(from, row, uint32_t(to - from), alpha);
        }
    }
    // The last row has no following cell to trigger its output.
    emitRow(width, height, sink);
    scanline_.clearSpans();
}

void Rasterizer::emitRow(int32_t width, int32_t height, CoverageSink& sink) const
{
    const int64_t y = int64_t(scanline_.y()) + scanline_.yOffset();
    if (scanline_.spanCount() == 0 || y < 0 || y >= height)
        return;
    for (uint32_t i = 0; i < scanline_.spanCount(); ++i) {
        const Scanline::Span& span = scanline_.span(i);
        int64_t x = int64_t(span.x) + scanline_.xOffset();
        int64_t length = span.length;
        const uint8_t* covers = span.covers;
        // x is negative here, so subtracting it moves covers forward: x = -3 with length 10
        // becomes x = 0, length 7, starting at the fourth cover.
        if (x < 0) {
            length += x;
            covers -= x;
            x = 0;
        }
        length = std::min<int64_t>(length, int64_t(width) - x);
        if (length > 0)
            sink.span(int32_t(x), int32_t(y), covers, uint32_t(length));
    }
}

bool Rasterizer::hitTest(int32_t x, int32_t y)
{
    RasterCell* const* cells = cells_.sortCells();
    if (cells == nullptr)
        return false;
    RasterCell* const* end = cells + cells_.cellCount();
    // Key of the row's smallest 16-bit x, so the search lands on its first cell; for y = 2 it is
    // 131072 - 32768 = 98304. The unsigned product avoids signed overflow.
    const int32_t rowStart = int32_t(uint32_t(y) * 65536u) - 32768;
    RasterCell* const* cell = std::lower_bound(
        cells, end, rowStart, [](const RasterCell* c, int32_t key) { return c->key < key; });
    int64_t coverSum = 0;
    // Cells left of x contribute only their cover; area matters just for the pixel that holds the
    // cell.
    while (cell != end && (*cell)->y == y && (*cell)->x <= x) {
        const int32_t cellX = (*cell)->x;
        const int32_t key = (*cell)->key;
        int64_t area = 0;
        for (; cell != end && (*cell)->key == key; ++cell) {
            area += (*cell)->area;
            coverSum += (*cell)->cover;
        }
        if (cellX == x)
            return alphaOf(area != 0 ? coverSum * 512 - area : coverSum * 512) != 0;
    }
    // Right of the row's last cell nothing is drawn.
    if (cell == end || (*cell)->y != y)
        return false;
    // The pixel lies between two cells of its row, the case sweep fills as a run.
    return alphaOf(coverSum * 512) != 0;
}
