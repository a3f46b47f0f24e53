/*
 * Collects one row of coverage as spans that point into a shared byte array indexed by x - minX_.
 * reset sizes the arrays for a column range, addCell and addSpan fill them, and clearSpans must
 * run between rows because the next row overwrites the same bytes.
 */
#include "graphics/RasterizerScanline.h"

#include "platform/FirmwareHeap.h"

#include <cstring>

namespace {

constexpr int32_t NoPixel = 0x7FFF;

} // namespace

Scanline::~Scanline()
{
    release();
}

void Scanline::release()
{
    heapFree(covers_, firmwarePool());
    heapFree(spans_, firmwarePool());
    covers_ = nullptr;
    spans_ = nullptr;
    capacity_ = 0;
    spanCount_ = 0;
}

bool Scanline::reset(int32_t minX, int32_t maxX, int32_t xOffset, int32_t yOffset)
{
    spanCount_ = 0;
    lastX_ = y_ = NoPixel;
    if (maxX < minX)
        return false;
    // One entry per column plus one spare: columns 10..19 give 12.
    const uint32_t size = uint32_t(maxX - minX) + 2;
    if (capacity_ < size) {
        void* pool = firmwarePool();
        heapFree(covers_, pool);
        heapFree(spans_, pool);
        covers_ = static_cast<uint8_t*>(heapMalloc(size, pool));
        spans_ = static_cast<Span*>(heapMalloc(sizeof(Span) * size, pool));
        capacity_ = size;
        if (covers_ == nullptr || spans_ == nullptr) {
            heapFree(covers_, pool);
            heapFree(spans_, pool);
            covers_ = nullptr;
            spans_ = nullptr;
            capacity_ = 0;
            return false;
        }
    }
    minX_ = minX;
    xOffset_ = xOffset;
    yOffset_ = yOffset;
    return true;
}

void Scanline::addCell(int32_t x, int32_t y, uint8_t cover)
{
    addSpan(x, y, 1, cover);
}

void Scanline::addSpan(int32_t x, int32_t y, uint32_t length, uint8_t cover)
{
    // Computed in 64 bits so that neither the difference nor index + length can overflow; a span
    // not wholly inside the arrays is dropped.
    const int64_t index = int64_t(x) - minX_;
    if (length == 0 || index < 0 || index + length > capacity_)
        return;
    std::memset(covers_ + index, cover, length);
    extendSpans(x, length);
    y_ = y;
}

void Scanline::clearSpans()
{
    spanCount_ = 0;
    lastX_ = NoPixel;
}

void Scanline::extendSpans(int32_t x, uint32_t length)
{
    // Only an exactly adjacent x joins the span, so pixels have to arrive from left to right to
    // merge.
    if (spanCount_ != 0 && x == lastX_ + 1) {
        spans_[spanCount_ - 1].length += length;
    } else if (spanCount_ < capacity_) {
        spans_[spanCount_++] = Span{x, length, covers_ + (x - minX_)};
    }
    lastX_ = x + int32_t(length) - 1;
}
