#include "graphics/Canvas.h"

#include "graphics/DisplayDriver.h"
#include "graphics/LcdBridge.h"
#include "graphics/RenderBuffer.h"

#include <algorithm>

void Canvas::bindRenderBuffer(RenderBuffer& buffer) const
{
    uint8_t* frame = lcdFrameBuffer();
    // The clip lies inside the screen by construction; the intersection only
    // guards a root canvas given a larger clip.
    const int32_t left = std::max(clipX_, 0);
    const int32_t top = std::max(clipY_, 0);
    const int32_t right = std::min(clipX_ + clipWidth_, int32_t(DisplayDriver::Width));
    const int32_t bottom = std::min(clipY_ + clipHeight_, int32_t(DisplayDriver::Height));
    if (isClipEmpty() || frame == nullptr || left >= right || top >= bottom) {
        buffer.detach();
        return;
    }
    buffer.attach(frame + top * DisplayDriver::Stride + left * DisplayDriver::BytesPerPixel,
                  uint32_t(right - left), uint32_t(bottom - top), DisplayDriver::Stride);
}
