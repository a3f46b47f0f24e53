/*
 * Decodes JPEG pictures from a file or from memory into blue, green, red pixels on the firmware
 * heap, or reads just their size. Each public function hands a lambda to withOpenFile or
 * withBytes, which set up a JpegFileDevice and, through withWorkArea, a temporary work area for
 * the decoder. The decoder carries the device pointer, so the input callbacks and storeBlock find
 * their data there. The work area must outlive both jpegPrepare and jpegDecompress, as the
 * decoder's tables lie in it.
 */
#include "graphics/ImageFile.h"
#include "graphics/JpegDecoder.h"

#include "platform/FileLayer.h"
#include "platform/FirmwareHeap.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kWorkAreaSize = 3100;
constexpr int kFullSizeLimit = 480;
constexpr int kLargestScale = 3;

// The decoder's input (a file, or bytes in memory) and output.
struct JpegFileDevice
{
    FileHandle file;
    const uint8_t* bytes; // the input, when in memory
    uint32_t size;
    // Stays at or below size, so size - position cannot wrap.
    uint32_t position;
    uint8_t* pixels;   // blue, green, red output
    uint32_t outWidth; // output size in pixels
    uint32_t outHeight;
};

// Input callback for bytes in memory. A null buffer means skip; near the end of the data the count
// returned is smaller than the count asked for, which the decoder checks.
uint32_t readFromBytes(JpegDecoder* decoder, uint8_t* buffer, uint32_t count)
{
    auto* device = static_cast<JpegFileDevice*>(decoder->device);
    const uint32_t available = std::min(count, device->size - device->position);
    if (buffer)
        std::memcpy(buffer, device->bytes + device->position, available);
    device->position += available;
    return available;
}

uint32_t readFromFile(JpegDecoder* decoder, uint8_t* buffer, uint32_t count)
{
    auto* device = static_cast<JpegFileDevice*>(decoder->device);
    // A null buffer asks to skip bytes, done here by a seek from the current position.
    if (!buffer) {
        const uint32_t position = fileTell(&device->file);
        return fileSeek(position + count, &device->file) == 0 ? count : 0;
    }
    uint32_t read = 0;
    if (fileRead(buffer, count, &device->file, &read) != 0)
        return 0;
    return read;
}

// Copies one MCU into the output as blue, green, red.
int storeBlock(JpegDecoder* decoder, uint8_t* rgb, const JpegRect* rect)
{
    auto* device = static_cast<JpegFileDevice*>(decoder->device);
    if (rect->right >= device->outWidth || rect->bottom >= device->outHeight)
        return 0; // never happens for the decoder's rectangles; refuse to overrun
    // The rectangle's edges are inclusive: left 16 and right 31 are 16 columns. The block's rows
    // follow each other without gaps, so rgb simply runs on from row to row.
    const uint32_t columns = rect->right - rect->left + 1u;
    for (uint32_t row = rect->top; row <= rect->bottom; ++row) {
        uint8_t* to = device->pixels + (row * device->outWidth + rect->left) * 3;
        for (uint32_t column = 0; column < columns; ++column, rgb += 3, to += 3) {
            to[0] = rgb[2];
            to[1] = rgb[1];
            to[2] = rgb[0];
        }
    }
    // Nonzero lets the decoder go on; 0 makes jpegDecompress stop with JpegInterrupted.
    return 1;
}

// Picks how often the picture is halved, from the side that needs it more. For 1000 x 600, 999 /
// 480 is 2 and 599 / 480 is 1, so scale 2 gives 250 x 150. A side of exactly 480 stays at scale 0.
// Both sides must be at least 1, since 0 - 1 would wrap; jpegPrepare refuses zero sizes.
int outputScale(uint32_t width, uint32_t height)
{
    const uint32_t byWidth = (width - 1) / kFullSizeLimit;
    const uint32_t byHeight = (height - 1) / kFullSizeLimit;
    const uint32_t scale = byWidth > byHeight ? byWidth : byHeight;
    return scale > kLargestScale ? kLargestScale : static_cast<int>(scale);
}

// Decodes the whole picture. On ResultOk the caller owns *pixels, which came from firmwarePool; on
// failure the outputs are left untouched and the buffer is freed here.
int decodeOpenFile(JpegFileDevice* device, JpegInputFunction input, uint8_t* workArea,
                   uint32_t maxPixels, uint8_t** pixels, uint16_t* width, uint16_t* height)
{
    JpegDecoder decoder;
    if (jpegPrepare(&decoder, input, workArea, kWorkAreaSize, device) != JpegOk)
        return ResultFileCorrupted;
    // The limit applies to the full size, before scaling, and the product is taken in 64 bits so
    // that it cannot wrap.
    if (static_cast<uint64_t>(decoder.width) * decoder.height > maxPixels)
        return ResultFileCorrupted;
    const int scale = outputScale(decoder.width, decoder.height);
    device->outWidth = decoder.width >> scale;
    device->outHeight = decoder.height >> scale;
    // A long thin picture can vanish when scaled: 1441 x 7 gets scale 3, and 7 >> 3 is 0.
    if (device->outWidth == 0 || device->outHeight == 0)
        return ResultFileCorrupted;
    const size_t size = static_cast<size_t>(device->outWidth) * device->outHeight * 3;
    device->pixels = static_cast<uint8_t*>(heapMalloc(size, firmwarePool()));
    if (!device->pixels)
        return ResultLowMemory;
    if (jpegDecompress(&decoder, storeBlock, scale) != JpegOk) {
        heapFree(device->pixels, firmwarePool());
        return ResultFileCorrupted;
    }
    *pixels = device->pixels;
    *width = static_cast<uint16_t>(device->outWidth);
    *height = static_cast<uint16_t>(device->outHeight);
    return ResultOk;
}

// Runs `work` on the device and a decoder's work area: its result, or the
// failure to allocate.
template <typename Work> int withWorkArea(JpegFileDevice* device, Work work)
{
    auto* workArea = static_cast<uint8_t*>(std::malloc(kWorkAreaSize));
    const int result = workArea ? work(device, workArea) : ResultLowMemory;
    std::free(workArea);
    return result;
}

// Runs `work` on the opened file and a decoder's work area: its result,
// or the failure to open or to allocate.
template <typename Work> int withOpenFile(const char* path, Work work)
{
    JpegFileDevice device{};
    // An open failure is passed on with its own code, and there is no handle to close.
    if (int result = fileOpenRead(path, &device.file))
        return result;
    const int result = withWorkArea(&device, work);
    fileClose(&device.file);
    return result;
}

// Runs `work` on the bytes and a decoder's work area.
template <typename Work> int withBytes(const uint8_t* bytes, size_t size, Work work)
{
    JpegFileDevice device{};
    device.bytes = bytes;
    // The device counts in 32 bits, so a longer input is cut off at UINT32_MAX. The bytes are not
    // copied and must stay valid during the call.
    device.size = uint32_t(std::min<size_t>(size, UINT32_MAX));
    return withWorkArea(&device, work);
}

// Runs jpegPrepare, which parses everything up to the scan header, so a file with unsupported or
// missing tables fails here too, not just one with a bad size.
int readHeader(JpegFileDevice* device, JpegInputFunction input, uint8_t* workArea, uint32_t* width,
               uint32_t* height)
{
    JpegDecoder decoder;
    if (jpegPrepare(&decoder, input, workArea, kWorkAreaSize, device) != JpegOk)
        return ResultFileCorrupted;
    *width = decoder.width;
    *height = decoder.height;
    return ResultOk;
}

} // namespace

int loadJpegFile(const char* path, uint8_t** pixels, uint16_t* width, uint16_t* height,
                 uint32_t maxPixels)
{
    return withOpenFile(path, [&](JpegFileDevice* device, uint8_t* workArea) {
        return decodeOpenFile(device, readFromFile, workArea, maxPixels, pixels, width, height);
    });
}

// Gives the full size of the picture; loadJpegFile may return a smaller one because of
// outputScale.
int readJpegFileSize(const char* path, uint32_t* width, uint32_t* height)
{
    return withOpenFile(path, [&](JpegFileDevice* device, uint8_t* workArea) {
        return readHeader(device, readFromFile, workArea, width, height);
    });
}

int readJpegHeader(const uint8_t* bytes, size_t size, PictureHeader* header)
{
    uint32_t width = 0;
    uint32_t height = 0;
    const int result = withBytes(bytes, size, [&](JpegFileDevice* device, uint8_t* workArea) {
        return readHeader(device, readFromBytes, workArea, &width, &height);
    });
    if (result != ResultOk)
        return result;
    // The same scale as in decodeOpenFile, so the decoded size reported here is the one a later
    // decode produces.
    const int scale = outputScale(width, height);
    *header = {width, height, width >> scale, height >> scale, 24, false};
    return header->decodedWidth == 0 || header->decodedHeight == 0 ? ResultFileCorrupted : ResultOk;
}

int decodeJpegBytes(const uint8_t* bytes, size_t size, uint32_t maxPixels, uint8_t** pixels,
                    uint16_t* width, uint16_t* height)
{
    return withBytes(bytes, size, [&](JpegFileDevice* device, uint8_t* workArea) {
        return decodeOpenFile(device, readFromBytes, workArea, maxPixels, pixels, width, height);
    });
}
