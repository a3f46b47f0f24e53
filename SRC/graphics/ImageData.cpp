/*
 * Manages a block of pixels with its size and depth, and makes cropped, scaled and 24-bit copies
 * of it. Storage changes go through release(), which frees the block only when the record owns it,
 * so attached pixels survive. Scaling builds on the other methods: filling a box first crops the
 * middle into a temporary image and then stretches that. Where the destination may be the source,
 * the result is built in a temporary and moved in at the end.
 */
#include "graphics/ImageData.h"

#include "platform/FirmwareHeap.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

bool isColourDepth(int bitsPerPixel)
{
    return bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Bilinear scaling of a whole source of w x h pixels into W x H pixels of
// `bytes` channels each.
void scaleBilinear(const uint8_t* source, int w, int h, uint8_t* destination, int W, int H,
                   int bytes)
{
    // Dividing by H rather than H - 1 means the last source row is approached but not reached: 4
    // rows scaled to 8 give a step of 0.375 and a last position of 2.625.
    const float stepY = static_cast<float>(h - 1) / static_cast<float>(H);
    const float stepX = static_cast<float>(w - 1) / static_cast<float>(W);
    for (int i = 0; i < H; ++i) {
        const float sy = stepY * static_cast<float>(i);
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        // The last row has no successor and is blended with itself, which also covers a source one
        // row high.
        const int y1 = y0 + 1 < h ? y0 + 1 : y0;
        for (int j = 0; j < W; ++j) {
            const float sx = stepX * static_cast<float>(j);
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            const int x1 = x0 + 1 < w ? x0 + 1 : x0;
            const uint8_t* p00 = source + (static_cast<size_t>(y0) * w + x0) * bytes;
            const uint8_t* p10 = source + (static_cast<size_t>(y0) * w + x1) * bytes;
            const uint8_t* p01 = source + (static_cast<size_t>(y1) * w + x0) * bytes;
            const uint8_t* p11 = source + (static_cast<size_t>(y1) * w + x1) * bytes;
            uint8_t* out = destination + (static_cast<size_t>(i) * W + j) * bytes;
            for (int c = 0; c < bytes; ++c) {
                const float value = p00[c] * ((1 - fx) * (1 - fy)) + p10[c] * (fx * (1 - fy)) +
                                    p01[c] * ((1 - fx) * fy) + p11[c] * (fx * fy);
                // The four weights add up to 1, so the result stays within the channel's range;
                // its fraction is dropped.
                out[c] = static_cast<uint8_t>(std::floor(value));
            }
        }
    }
}

} // namespace

ImageData::ImageData(ImageData&& other) noexcept
    : pixels_(other.pixels_), width_(other.width_), height_(other.height_),
      bitsPerPixel_(other.bitsPerPixel_), ownsPixels_(other.ownsPixels_)
{
    // Detached before clear(), which would otherwise free the block this record has just taken
    // over.
    other.pixels_ = nullptr;
    other.ownsPixels_ = false;
    other.clear();
}

ImageData& ImageData::operator=(ImageData&& other) noexcept
{
    if (this != &other) {
        // The old block is freed before the new one is taken, so moving a record onto itself must
        // be excluded first.
        release();
        pixels_ = other.pixels_;
        width_ = other.width_;
        height_ = other.height_;
        bitsPerPixel_ = other.bitsPerPixel_;
        ownsPixels_ = other.ownsPixels_;
        other.pixels_ = nullptr;
        other.ownsPixels_ = false;
        other.clear();
    }
    return *this;
}

uint32_t ImageData::byteSize() const
{
    // A 1-bit image of 10 x 3 takes 2 bytes per row, 6 in all. Other depths round up only once for
    // the whole image: 3 x 3 at 4 bits is 36 bits, or 5 bytes.
    if (bitsPerPixel_ == 1)
        return static_cast<uint32_t>((width_ + 7) / 8) * height_;
    return static_cast<uint32_t>((static_cast<uint64_t>(width_) * height_ * bitsPerPixel_ + 7) / 8);
}

void ImageData::release()
{
    if (ownsPixels_ && pixels_)
        heapFree(pixels_, firmwarePool());
    pixels_ = nullptr;
    ownsPixels_ = false;
}

void ImageData::clear()
{
    release();
    width_ = 0;
    height_ = 0;
    bitsPerPixel_ = 0;
}

void ImageData::adopt(uint8_t* heapPixels, uint16_t width, uint16_t height, uint8_t bitsPerPixel)
{
    // This frees the block held so far, so heapPixels must not be the one this record already
    // owns.
    clear();
    pixels_ = heapPixels;
    ownsPixels_ = heapPixels != nullptr;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
}

int ImageData::allocate(int width, int height, int bitsPerPixel)
{
    clear();
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        !isColourDepth(bitsPerPixel))
        return 1;
    const size_t size = static_cast<size_t>(width) * height * (bitsPerPixel / 8);
    auto* pixels = static_cast<uint8_t*>(heapMalloc(size, firmwarePool()));
    if (!pixels)
        return 1;
    // crop() relies on these zeros for the part of its destination that it does not copy.
    std::memset(pixels, 0, size);
    adopt(pixels, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
          static_cast<uint8_t>(bitsPerPixel));
    return 0;
}

int ImageData::crop(ImageData& destination, int x, int y, int width, int height) const
{
    // Allocating into this image would free the source before it is copied, hence the check.
    // allocate() also refuses depths other than 24 and 32.
    if (&destination == this || destination.allocate(width, height, bitsPerPixel_) != 0)
        return 1;
    if (x < 0 || y < 0 || x > width_ || y > height_ || isEmpty())
        return 0;
    const int bytes = bitsPerPixel_ / 8;
    // Limits the copy to what lies inside the source: 20 columns from x = 90 of a 100-pixel row
    // copy 10. Destination rows still advance by the full requested width.
    const int rows = height < height_ - y ? height : height_ - y;
    const int columns = width < width_ - x ? width : width_ - x;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* from = pixels_ + (static_cast<size_t>(y + row) * width_ + x) * bytes;
        uint8_t* to = destination.pixels_ + static_cast<size_t>(row) * width * bytes;
        std::memcpy(to, from, static_cast<size_t>(columns) * bytes);
    }
    return 0;
}

int ImageData::fit(ImageData& destination, int width, int height, int mode) const
{
    const bool sameSize = width == width_ && height == height_;
    if (&destination == this) {
        if (sameSize || mode < FitStretch || mode > FitFill)
            return 0;
        // If scaling fails, the temporary is empty and moving it in empties this image too.
        ImageData scaled;
        fit(scaled, width, height, mode);
        destination = std::move(scaled);
        return 0;
    }
    if (isEmpty() || !isColourDepth(bitsPerPixel_) || width <= 0 || height <= 0 || width > 0xFFFF ||
        height > 0xFFFF) {
        destination.clear();
        return 0;
    }
    const int bytes = bitsPerPixel_ / 8;
    // Products of two sides can reach 65535 x 65535, which does not fit a 32-bit int.
    const int64_t w = width_;
    const int64_t h = height_;
    const int64_t W = width;
    const int64_t H = height;

    if (W == w && H == h) {
        if (destination.allocate(width, height, bitsPerPixel_) == 0)
            std::memcpy(destination.pixels_, pixels_, byteSize());
        return 0;
    }
    if (mode < FitStretch || mode > FitFill)
        return 0;

    if (mode == FitFill) {
        int64_t cropX = 0, cropY = 0, cropW = w, cropH = h;
        // Compares the two aspects by cross-multiplying, without rounding. A 200 x 100 source for
        // a 100 x 100 box takes the second branch: cropW = 100 and cropX = 50, the middle square.
        if (H * w < W * h) {
            cropH = H * w / W;
            cropY = (h - cropH) / 2;
        } else if (W * h < H * w) {
            cropW = W * h / H;
            cropX = (w - cropW) / 2;
        }
        // For a very thin source the division can round a cropped side down to 0. crop() then
        // fails and the destination is emptied.
        if (cropW != w || cropH != h) {
            ImageData part;
            if (crop(part, static_cast<int>(cropX), static_cast<int>(cropY),
                     static_cast<int>(cropW), static_cast<int>(cropH)) != 0) {
                destination.clear();
                return 0;
            }
            return part.fit(destination, width, height, FitStretch);
        }
    }

    int64_t outW = W, outH = H;
    if (mode == FitInside) {
        // Shrinks the side that would leave the box too long: 200 x 100 into 100 x 100 gives outH
        // = 100 * 100 / 200 = 50. A side rounded down to 0 is refused by allocate().
        if (W * h < H * w)
            outH = W * h / w;
        else if (H * w < W * h)
            outW = H * w / h;
    }
    if (destination.allocate(static_cast<int>(outW), static_cast<int>(outH), bitsPerPixel_) != 0)
        return 0;
    scaleBilinear(pixels_, width_, height_, destination.pixels_, destination.width_,
                  destination.height_, bytes);
    return 0;
}

int ImageData::toRgb24(ImageData& destination, uint32_t background) const
{
    if (bitsPerPixel_ != 32)
        return 0;
    // Converting into a temporary keeps the source readable when the destination is this image,
    // and leaves the destination unchanged if the allocation fails.
    ImageData converted;
    if (converted.allocate(width_, height_, 24) != 0)
        return 1;
    writeRgb24(converted.pixels_, converted.byteSize(), background);
    destination = std::move(converted);
    return 0;
}

int ImageData::writeRgb24(uint8_t* buffer, uint32_t length, uint32_t background) const
{
    if (bitsPerPixel_ != 32 || !pixels_)
        return 0;
    const uint32_t count = static_cast<uint32_t>(width_) * height_;
    if (length < count * 3)
        return 4;
    // For a background of 0x00112233, blue is 0x11, green 0x22 and red 0x33.
    const uint8_t blue = static_cast<uint8_t>(background >> 16);
    const uint8_t green = static_cast<uint8_t>(background >> 8);
    const uint8_t red = static_cast<uint8_t>(background);
    const uint8_t* from = pixels_;
    for (uint32_t i = 0; i < count; ++i, from += 4, buffer += 3) {
        // Nothing is blended: an alpha of 1 already keeps the pixel's full colour.
        const bool opaque = from[3] != 0;
        buffer[0] = opaque ? from[0] : blue;
        buffer[1] = opaque ? from[1] : green;
        buffer[2] = opaque ? from[2] : red;
    }
    return 0;
}
