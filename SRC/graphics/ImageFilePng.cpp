/*
 * Reads and writes PNG pictures with LodePNG, whose memory is routed to the firmware heap.
 * loadPngFile reads the whole file, deciphers it if its extension is BIN, decodes it and hands the
 * pixels to the image; decodePngBytes does the last two steps for data in memory. decodePng checks
 * the size before decoding, and adoptDecoded swaps the colour order and passes ownership on
 * without a copy. The two size readers stop after the PNG header, and encodeRgbPng goes the other
 * way.
 */
#include "graphics/ImageFile.h"

#include "platform/Checksum.h"
#include "platform/FileLayer.h"
#include "platform/FirmwareHeap.h"
#include "platform/ResultCode.h"

#include <lodepng.h>

#include <algorithm>
#include <strings.h>

// LodePNG is built without its own allocators: all of its memory comes from
// the firmware heap, so decoded pixels can be handed to ImageData as they are.
void* lodepng_malloc(size_t size)
{
    return heapMalloc(size, firmwarePool());
}

// Must use the same pool as lodepng_malloc and lodepng_free, since a block may pass through all
// three.
void* lodepng_realloc(void* pointer, size_t newSize)
{
    return heapRealloc(pointer, newSize, firmwarePool());
}

void lodepng_free(void* pointer)
{
    heapFree(pointer, firmwarePool());
}

namespace {

constexpr uint32_t kCipherBlockSize = 512;
constexpr int kPngCipherKeySlot = 2;

// Deciphers the whole 512-byte blocks of an enciphered image file when the
// key store has its key; a shorter last block stays as it is.
void decipherBlocks(uint8_t* data, uint32_t size)
{
    // A 1300-byte file has its blocks at 0 and 512 deciphered, and its last 276 bytes are left
    // alone.
    for (uint32_t offset = 0; offset + kCipherBlockSize <= size; offset += kCipherBlockSize) {
        const uint32_t* key = cipherKeyById(kPngCipherKeySlot);
        // The length is counted in 32-bit words, 512 / 4 = 128, and is negative to select
        // deciphering, the convention of the reference XXTEA routine. Without a key the data stays
        // as read, and the PNG check that follows has to judge it.
        if (key)
            xxteaCode(reinterpret_cast<uint32_t*>(data + offset),
                      -static_cast<int32_t>(kCipherBlockSize / 4), key);
    }
}

// Reads the whole file into a heap buffer.
int readWholeFile(const char* path, uint8_t** data, uint32_t* size)
{
    // On ResultOk the caller owns *data and must return it to firmwarePool; on failure there is
    // nothing to free.
    FileHandle file = nullptr;
    if (int result = fileOpenRead(path, &file))
        return result;
    *size = fileSize(&file);
    *data = static_cast<uint8_t*>(heapMalloc(*size ? *size : 1, firmwarePool()));
    // At least one byte is requested above, so that an empty file is not mistaken for a lack of
    // memory.
    if (!*data) {
        fileClose(&file);
        return ResultLowMemory;
    }
    uint32_t count = 0;
    const int readResult = fileRead(*data, *size, &file, &count);
    fileClose(&file);
    if (readResult != 0 || count < *size) {
        heapFree(*data, firmwarePool());
        *data = nullptr;
        return ResultOpenFailed;
    }
    return ResultOk;
}

// Decodes PNG data into heap pixels: RGB for colour type RGB, else RGBA.
int decodePng(const uint8_t* data, uint32_t size, uint32_t maxPixels, uint8_t** pixels,
              unsigned* width, unsigned* height, bool* rgb)
{
    LodePNGState state;
    lodepng_state_init(&state);
    int result = ResultFileCorrupted;
    // Reads just the PNG header, which is enough to know the size and colour type before any pixel
    // memory is taken.
    if (lodepng_inspect(width, height, &state, data, size) == 0) {
        *rgb = state.info_png.color.colortype == LCT_RGB;
        // Computed in 64 bits: two 32-bit sides times 3 or 4 could wrap in 32 bits and slip past
        // the limits below.
        const uint64_t bytes = static_cast<uint64_t>(*width) * *height * (*rgb ? 3 : 4);
        // Sizes that ImageData or the heap cannot hold are refused up front.
        if (*width <= 0xFFFF && *height <= 0xFFFF && bytes <= kFirmwarePoolSize &&
            static_cast<uint64_t>(*width) * *height <= maxPixels) {
            // LodePNG's default output is 8-bit RGBA, so just the RGB case needs setting. Grey and
            // palette pictures therefore come out as RGBA.
            if (*rgb) {
                state.info_raw.colortype = LCT_RGB;
                state.info_raw.bitdepth = 8;
            }
            if (lodepng_decode(pixels, width, height, &state, data, size) == 0)
                result = ResultOk;
        }
    }
    lodepng_state_cleanup(&state);
    return result;
}

// Hands decoded red, green, blue (and alpha) pixels to the image as blue,
// green, red (and alpha).
void adoptDecoded(ImageData& image, uint8_t* pixels, unsigned width, unsigned height, bool rgb)
{
    const int bytesPerPixel = rgb ? 3 : 4;
    const size_t count = static_cast<size_t>(width) * height;
    // Swaps the first and third byte of each pixel in place: 10, 20, 30 becomes 30, 20, 10. Alpha,
    // the fourth byte, is not touched.
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = pixels + i * bytesPerPixel;
        const uint8_t red = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = red;
    }
    // From here the image owns the pixels. The casts to 16 bits lose nothing, as decodePng refuses
    // sides above 0xFFFF.
    image.adopt(pixels, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                static_cast<uint8_t>(bytesPerPixel * 8));
}

} // namespace

int loadPngFile(ImageData& image, const char* path, uint32_t maxPixels)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (int result = readWholeFile(path, &data, &size))
        return result;
    if (strcasecmp(fileExtension(path), "BIN") == 0)
        decipherBlocks(data, size);

    uint8_t* pixels = nullptr;
    unsigned width = 0, height = 0;
    bool rgb = false;
    const int result = decodePng(data, size, maxPixels, &pixels, &width, &height, &rgb);
    // The file data is no longer needed once decoded, so it is freed before the result is looked
    // at, which covers both outcomes.
    heapFree(data, firmwarePool());
    if (result != ResultOk)
        return result;

    adoptDecoded(image, pixels, width, height, rgb);
    return ResultOk;
}

// Encodes tightly packed 8-bit RGB rows. On ResultOk the caller owns *png, which lies in
// firmwarePool; any encoder error is reported as ResultLowMemory and leaves *png null.
int encodeRgbPng(const uint8_t* rgb, uint16_t width, uint16_t height, uint8_t** png, size_t* size)
{
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = LCT_RGB;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = LCT_RGB;
    state.info_png.color.bitdepth = 8;
    // Keeps the file in the RGB format set above; otherwise LodePNG may choose a smaller colour
    // type that suits the pixels.
    state.encoder.auto_convert = 0;
    const unsigned error = lodepng_encode(png, size, rgb, width, height, &state);
    lodepng_state_cleanup(&state);
    if (error) {
        lodepng_free(*png);
        *png = nullptr;
        return ResultLowMemory;
    }
    return ResultOk;
}

int readPngHeader(const uint8_t* bytes, size_t size, PictureHeader* header)
{
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned width = 0;
    unsigned height = 0;
    const bool valid = lodepng_inspect(&width, &height, &state, bytes, size) == 0;
    // Must be read before the cleanup below. The rule is that of decodePng, so the 24 or 32 bits
    // reported match what a decode produces.
    const bool rgb = state.info_png.color.colortype == LCT_RGB;
    lodepng_state_cleanup(&state);
    // Applies the side limit of decodePng, but not its limits on pixel count and heap size, so a
    // later decode can still refuse the picture.
    if (!valid || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
        return ResultFileCorrupted;
    *header = {width, height, width, height, uint8_t(rgb ? 24 : 32), true};
    return ResultOk;
}

int decodePngBytes(const uint8_t* bytes, size_t size, uint32_t maxPixels, ImageData& image)
{
    uint8_t* pixels = nullptr;
    unsigned width = 0, height = 0;
    bool rgb = false;
    const int result = decodePng(bytes, uint32_t(std::min<size_t>(size, UINT32_MAX)), maxPixels,
                                 &pixels, &width, &height, &rgb);
    if (result != ResultOk)
        return result;
    adoptDecoded(image, pixels, width, height, rgb);
    return ResultOk;
}

int readPngFileSize(const char* path, uint32_t* width, uint32_t* height)
{
    // The signature and the header chunk.
    constexpr uint32_t HeaderBytes = 33;
    FileHandle file = nullptr;
    if (int result = fileOpenRead(path, &file))
        return result;
    // The 33 bytes are the 8-byte signature and the 25-byte header chunk: length 4, type 4, data
    // 13 and checksum 4.
    uint8_t header[HeaderBytes];
    uint32_t count = 0;
    const int readResult = fileRead(header, HeaderBytes, &file, &count);
    fileClose(&file);
    // A short read is not an error here: count goes to lodepng_inspect, which refuses data too
    // short for a header.
    if (readResult != 0)
        return ResultOpenFailed;
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned w = 0;
    unsigned h = 0;
    const bool valid = lodepng_inspect(&w, &h, &state, header, count) == 0;
    lodepng_state_cleanup(&state);
    if (!valid)
        return ResultFileCorrupted;
    *width = w;
    *height = h;
    return ResultOk;
}
