#pragma once

#include <cstdint>

// The covered spans of one pixel row, collected by the rasterizer's sweep and
// handed to the blender. Its arrays (one coverage byte per pixel of the x
// range, and the span list) come from the firmware heap, are only
// reallocated when too small and are freed by the destructor.
class Scanline
{
public:
    struct Span
    {
        int32_t x;
        uint32_t length;
        const uint8_t* covers; // `length` coverage values
    };

    Scanline() = default;
    ~Scanline();
    Scanline(const Scanline&) = delete;
    Scanline& operator=(const Scanline&) = delete;

    // Frees both arrays; the next reset() allocates them again.
    void release();

    // Prepares for the columns minX..maxX and empties the span list. The
    // offsets are added when the spans are rendered. False (and nothing can
    // be added) when the arrays cannot be allocated.
    bool reset(int32_t minX, int32_t maxX, int32_t xOffset, int32_t yOffset);
    // One pixel of coverage `cover` at column x of row y; extends the current
    // span when x follows the last pixel added.
    void addCell(int32_t x, int32_t y, uint8_t cover);
    // `length` pixels of the same coverage from column x on.
    void addSpan(int32_t x, int32_t y, uint32_t length, uint8_t cover);
    // Empties the span list for the next row.
    void clearSpans();

    uint32_t spanCount() const { return spanCount_; }
    const Span& span(uint32_t index) const { return spans_[index]; }
    int32_t y() const { return y_; }
    int32_t xOffset() const { return xOffset_; }
    int32_t yOffset() const { return yOffset_; }

private:
    // Extends the current span by `length` pixels at x, or starts a new one.
    void extendSpans(int32_t x, uint32_t length);

    int32_t minX_ = 0;
    uint32_t capacity_ = 0;
    int32_t xOffset_ = 0;
    int32_t yOffset_ = 0;
    int32_t lastX_ = 0x7FFF;
    int32_t y_ = 0x7FFF;
    uint8_t* covers_ = nullptr;
    Span* spans_ = nullptr;
    uint32_t spanCount_ = 0;
};
