#pragma once

#include <cstdint>

// A view of pixel rows over a block of memory it does not own: the display's
// back buffer or an image. The table of row pointers comes from the firmware
// heap and is reused while it is large enough.
//
// An empty buffer (nothing attached, or the row table could not be allocated)
// has width and height 0, so nothing is ever written through it.
class RenderBuffer
{
public:
    RenderBuffer() = default;
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    // Views `height` rows of `width` pixels, `stride` bytes apart, in the
    // memory starting at `firstPixel`. A positive stride puts row 0 first in
    // memory; a negative one is a bottom-up layout whose row 0 is the last row
    // in memory. A null first pixel, a
    // zero side or a failed allocation of the row table leaves the buffer
    // empty.
    void attach(uint8_t* firstPixel, uint32_t width, uint32_t height, int32_t stride);
    // Forgets the pixels; the row table stays allocated for reuse.
    void detach();

    // Row y (below height()).
    uint8_t* row(uint32_t y) const { return rows_[y]; }
    uint8_t* firstPixel() const { return firstPixel_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

private:
    uint8_t* firstPixel_ = nullptr;
    uint8_t** rows_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int32_t stride_ = 0;
    uint32_t rowCapacity_ = 0;
};
