#pragma once

#include <cstdint>

// The firmware's image: model and background pictures, Lua images, the
// renderer's targets and the built-in icons.
//
// Pixel layout: rows from top to bottom, no gap between rows.
//   24 bits: blue, green, red per pixel (rows of width x 3 bytes)
//   32 bits: blue, green, red, alpha per pixel (alpha 0 = transparent)
//    1 bit : rows padded to whole bytes, bit 7 the leftmost pixel; a set bit
//            is drawn in the current colour
//   4 and 8 bits: alpha masks drawn in the current colour
// Only 24- and 32-bit images are allocated, cropped, scaled or converted here.
//
// Ownership: pixels that the record allocated itself (allocate, fit, crop,
// toRgb24, the PNG and JPEG loaders) or that were handed over with adopt()
// live on the firmware heap and are freed by clear() and the destructor.
// Pixels attached with the attaching constructor (constant built-in icons,
// which can be declared `constexpr ImageData icon(pixels, w, h, bpp);`,
// the BMP reader's single block) are never freed or written by the record.
//
// Firmware thread only.
class ImageData
{
public:
    constexpr ImageData() = default;
    // A record over pixels it does not own; they must outlive the record and
    // are never written through it.
    constexpr ImageData(const uint8_t* pixels, uint16_t width, uint16_t height,
                        uint8_t bitsPerPixel)
        : pixels_(const_cast<uint8_t*>(pixels)), width_(width), height_(height),
          bitsPerPixel_(bitsPerPixel), ownsPixels_(false)
    {
    }
    // Frees owned pixels. Constant (attached) records stay usable as constexpr.
    constexpr ~ImageData()
    {
        if (ownsPixels_)
            release();
    }

    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;
    // Moving hands the pixels (and their ownership) over; the source is left
    // empty.
    ImageData(ImageData&& other) noexcept;
    ImageData& operator=(ImageData&& other) noexcept;

    // --- Access ---
    constexpr uint8_t* pixels() const { return pixels_; }
    constexpr uint16_t width() const { return width_; }
    constexpr uint16_t height() const { return height_; }
    // 1, 4, 8, 24 or 32; 0 for an empty image.
    constexpr uint8_t bitsPerPixel() const { return bitsPerPixel_; }
    // True when there is nothing to draw: no pixels, no depth or a zero side.
    constexpr bool isEmpty() const
    {
        return pixels_ == nullptr || bitsPerPixel_ == 0 || width_ == 0 || height_ == 0;
    }
    // Bytes of the pixel data (rows of 1-bit images are padded to bytes,
    // 4-bit data is packed two pixels per byte without row padding).
    uint32_t byteSize() const;

    // --- Storage ---
    // Frees the old pixels and empties the record; then, for width and height
    // in 1..65535 and a depth of 24 or 32, allocates width x height x 3 (or 4)
    // zeroed bytes from the firmware heap and sets the size and depth.
    // 0 on success; 1 when the depth or size is refused or the heap is full
    // (the record stays empty).
    int allocate(int width, int height, int bitsPerPixel);
    // Frees owned pixels and sets pixels, width, height and depth to 0.
    void clear();
    // Frees the old pixels and takes over pixels allocated from the firmware
    // heap (heapMalloc on firmwarePool()); they are freed with the record.
    void adopt(uint8_t* heapPixels, uint16_t width, uint16_t height, uint8_t bitsPerPixel);

    // --- Copies (24- and 32-bit images only) ---
    // Allocates the destination with width x height and this depth (1 when
    // that fails) and copies the part of the rectangle that lies inside this
    // image; the rest of the destination stays zero. A rectangle starting
    // outside this image copies nothing. The destination must not be this
    // image. 0 on success.
    int crop(ImageData& destination, int x, int y, int width, int height) const;

    enum FitMode : int
    {
        FitStretch = 0, // exactly width x height
        FitInside = 1,  // keep the aspect, the result lies inside the box
        FitFill = 2,    // cut the middle to the box's aspect, then scale to the box
    };
    // A bilinearly scaled copy into the destination (which may be this image):
    // the same size copies the pixels unchanged. An empty or unsupported
    // source, a box without area or a failed allocation leaves the
    // destination empty; another mode does nothing. Always returns 0.
    int fit(ImageData& destination, int width, int height, int mode) const;

    // 32-bit images only (any other depth: 0, nothing done). Replaces the
    // destination (which may be this image) by a 24-bit copy made with
    // writeRgb24. 0, or 1 when the allocation fails (destination unchanged).
    int toRgb24(ImageData& destination, uint32_t background) const;
    // 32-bit images only (otherwise 0, nothing written). Writes every pixel as
    // blue, green, red: its own colour when its alpha is not 0, else the
    // background colour (0xAABBGGRR). 4 when length < width x height x 3
    // (nothing written), else 0.
    int writeRgb24(uint8_t* buffer, uint32_t length, uint32_t background) const;

private:
    void release();

    uint8_t* pixels_ = nullptr;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    uint8_t bitsPerPixel_ = 0;
    bool ownsPixels_ = false;
};
