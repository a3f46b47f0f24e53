/*
 * Loads a 1-bit BMP file into one malloc block that holds the ImageData and, right behind it, its
 * pixels. loadMonoBmp owns the file handle and closes it whatever readMonoBmp returns. readMonoBmp
 * checks both headers, looks at the first palette entry, then seeks to the pixel data, and sets
 * *image just before it returns ResultOk.
 */
#include "graphics/ImageFile.h"

#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLargestSide = 480;
constexpr uint32_t kLargestPixelCount = 32000;

uint32_t readLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool readExactly(FileHandle* file, void* buffer, uint32_t length)
{
    uint32_t count = 0;
    return fileRead(buffer, length, file, &count) == 0 && count == length;
}

// Reads bottom-up rows padded to 4 bytes into top-down rows of width / 8 bytes.
bool readRows(FileHandle* file, uint8_t* pixels, uint32_t width, uint32_t height)
{
    const uint32_t rowBytes = width / 8;
    // Width 40 gives 5 bytes a row, stored as 8; the largest width, 480, gives 60, which is also
    // the size of the row buffer.
    const uint32_t paddedBytes = (rowBytes + 3) & ~3u;
    uint8_t row[(kLargestSide / 8 + 3) & ~3u];
    for (uint32_t i = 0; i < height; ++i) {
        if (!readExactly(file, row, paddedBytes))
            return false;
        std::memcpy(pixels + (height - 1 - i) * rowBytes, row, rowBytes);
    }
    return true;
}

int readMonoBmp(FileHandle* file, ImageData** image)
{
    uint8_t fileHeader[kFileHeaderSize];
    if (!readExactly(file, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' ||
        fileHeader[1] != 'M')
        return ResultUnsupported;
    const uint32_t pixelOffset = readLittleEndian32(fileHeader + 10);

    uint8_t info[kInfoHeaderSize];
    if (!readExactly(file, info, sizeof info))
        return ResultUnsupported;
    const uint32_t infoSize = readLittleEndian32(info);
    if (infoSize < kInfoHeaderSize)
        return ResultUnsupported;
    const uint32_t width = readLittleEndian32(info + 4);
    // A negative height, which marks top-down rows in a BMP, reads as a huge unsigned number and
    // fails the limit below.
    const uint32_t height = readLittleEndian32(info + 8);
    const uint32_t bitCount = static_cast<uint32_t>(info[14] | info[15] << 8);
    if (bitCount != 1 || width == 0 || height == 0 || width > kLargestSide ||
        height > kLargestSide || width * height > kLargestPixelCount || width % 8 != 0)
        return ResultIndexOutOfRange;

    // The info header may be longer than the 40 bytes read, so the palette is found from its
    // stated size; the first test keeps the sum from wrapping.
    if (infoSize > UINT32_MAX - kFileHeaderSize || fileSeek(kFileHeaderSize + infoSize, file) != 0)
        return ResultOpenFailed;
    uint8_t paletteEntry[4];
    // Four zero bytes in the first palette entry make 0 bits black, so the pixels are flipped
    // further down to make 1 bits black. If the entry cannot be read, the bits stay as stored.
    const bool invert = readExactly(file, paletteEntry, sizeof paletteEntry) &&
                        paletteEntry[0] == 0 && paletteEntry[1] == 0 && paletteEntry[2] == 0 &&
                        paletteEntry[3] == 0;
    if (fileSeek(pixelOffset, file) != 0)
        return ResultOpenFailed;

    const uint32_t pixelBytes = width * height / 8;
    // The pixels lie inside this block, so they must not be freed on their own.
    void* block = std::malloc(sizeof(ImageData) + pixelBytes);
    if (!block)
        return ResultLowMemory;
    auto* pixels = static_cast<uint8_t*>(block) + sizeof(ImageData);
    if (!readRows(file, pixels, width, height)) {
        std::free(block);
        return ResultOpenFailed;
    }
    if (invert) {
        for (uint32_t i = 0; i < pixelBytes; ++i)
            pixels[i] = static_cast<uint8_t>(~pixels[i]);
    }
    *image = new (block)
        ImageData(pixels, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 1);
    return ResultOk;
}

} // namespace

int loadMonoBmp(const char* path, ImageData** image)
{
    FileHandle file = nullptr;
    if (fileOpenRead(path, &file) != 0)
        return ResultOpenFailed;
    const int result = readMonoBmp(&file, image);
    fileClose(&file);
    return result;
}
