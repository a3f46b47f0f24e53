/*
 * Builds a table of row pointers over pixels owned elsewhere, so that row lookup is the same for
 * both stride signs.
 */
#include "graphics/RenderBuffer.h"

#include "platform/FirmwareHeap.h"

RenderBuffer::~RenderBuffer()
{
    heapFree(rows_, firmwarePool());
}

void RenderBuffer::attach(uint8_t* firstPixel, uint32_t width, uint32_t height, int32_t stride)
{
    // Detaching first means that every early return leaves the buffer empty.
    detach();
    if (firstPixel == nullptr || width == 0 || height == 0)
        return;
    if (rowCapacity_ < height) {
        heapFree(rows_, firmwarePool());
        rows_ = static_cast<uint8_t**>(heapMalloc(sizeof(uint8_t*) * height, firmwarePool()));
        rowCapacity_ = rows_ != nullptr ? height : 0;
        if (rows_ == nullptr)
            return;
    }
    firstPixel_ = firstPixel;
    width_ = width;
    height_ = height;
    stride_ = stride;
    const intptr_t step = stride;
    // With stride -100 and 3 rows, row 0 starts at firstPixel + 200 and row 2 at firstPixel.
    uint8_t* row = stride >= 0 ? firstPixel : firstPixel - step * intptr_t(height - 1);
    for (uint32_t y = 0; y < height; ++y, row += step)
        rows_[y] = row;
}

void RenderBuffer::detach()
{
    firstPixel_ = nullptr;
    width_ = 0;
    height_ = 0;
    stride_ = 0;
}
