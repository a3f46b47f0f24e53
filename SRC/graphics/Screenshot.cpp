/*
 * Saves a 480 x 480 RGB frame as the next numbered PNG. The next number comes from listing the
 * folder at each save, so no counter is kept between calls. saveScreenshot only fetches the frame;
 * saveScreenshotOf then picks the name, copies, encodes and writes, and stops at the first step
 * that fails.
 */
#include "graphics/Screenshot.h"

#include "graphics/ImageData.h"
#include "graphics/ImageFile.h"
#include "graphics/LcdBridge.h"

#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/FirmwareHeap.h"
#include "platform/ResultCode.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kDisplaySize = 480;
constexpr uint32_t kHighestNumber = 999;

// The number of a screenshot file name, or -1 when the name is not one.
int64_t screenshotNumber(const FileInfo& entry)
{
    const char* name = entry.name.c_str();
    if (name[0] == '.' || (entry.attributes & FileAttributeFolder) ||
        strcasecmp(fileExtension(name), "PNG") != 0 || strncasecmp(name, "Screen", 6) != 0)
        return -1;
    uint32_t number = 0;
    // Reading stops at the first character that is not a digit, so "Screen012b.png" counts as 12
    // and "Screenshot.png" as 0.
    for (const char* digit = name + 6; *digit >= '0' && *digit <= '9'; ++digit) {
        number = number * 10 + static_cast<uint32_t>(*digit - '0');
        // Tested after each digit, so number never passes 9999 and a long run of digits cannot
        // overflow it.
        if (number > kHighestNumber)
            return -1;
    }
    return number;
}

// Highest screenshot number in the working folder (0 when none).
int highestScreenshotNumber(uint32_t* highest)
{
    DirHandle folder = nullptr;
    if (dirOpen("", &folder) != 0)
        return ResultOpenFailed;
    *highest = 0;
    FileInfo entry;
    while (dirRead("", &folder, &entry) == 0 && !entry.name.isEmpty()) {
        const int64_t number = screenshotNumber(entry);
        // The comparison is signed, so the -1 of a foreign file stays below the starting 0 and is
        // passed over.
        if (number > static_cast<int64_t>(*highest))
            *highest = static_cast<uint32_t>(number);
    }
    dirClose(&folder);
    return ResultOk;
}

} // namespace

int saveScreenshot(String* fileName)
{
    const uint8_t* frame = lcdFrameBuffer();
    if (!frame)
        return ResultDeviceFailure;
    return saveScreenshotOf(frame, fileName);
}

int saveScreenshotOf(const uint8_t* frame, String* fileName)
{
    uint32_t highest = 0;
    if (int result = highestScreenshotNumber(&highest))
        return result;
    if (highest >= kHighestNumber)
        return ResultOpenFailed;
    // The limit above keeps the number at three digits: 13 characters and the terminator fit in
    // 16.
    char name[16];
    std::snprintf(name, sizeof name, "Screen%03u.png", static_cast<unsigned>(highest + 1));

    ImageData image;
    if (image.allocate(kDisplaySize, kDisplaySize, 24) != 0)
        return ResultLowMemory;
    // The length comes from the image, so the caller's frame must hold at least that many bytes.
    std::memcpy(image.pixels(), frame, image.byteSize());

    uint8_t* png = nullptr;
    size_t size = 0;
    int result = encodeRgbPng(image.pixels(), image.width(), image.height(), &png, &size);
    if (result == ResultOk)
        result = saveFile(name, [png, size](FileHandle* file) {
            return fileWrite(png, static_cast<uint32_t>(size), file);
        });
    // Reached after a failed encoding or write too, so the PNG buffer is released on each of these
    // paths.
    heapFree(png, firmwarePool());
    if (result == ResultOk && fileName)
        fileName->append(name);
    return result;
}
