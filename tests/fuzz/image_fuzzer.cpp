// Feeds arbitrary bytes to the image loaders as a PNG, a JPEG or a 1-bit BMP
// file in the working folder. A loaded image must have a size and all the
// pixel bytes its depth promises (every byte is read); a refused one must be
// empty. Each load must leave the firmware heap as it found it once the image
// is gone.
#include "FuzzFiles.h"

#include "graphics/ImageData.h"
#include "graphics/ImageFile.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* PngName = "fuzz.png";
constexpr const char* JpegName = "fuzz.jpg";
constexpr const char* BmpName = "fuzz.bmp";

bool startsWith(const uint8_t* data, size_t size, const char* signature, size_t length)
{
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// The file the input is loaded as: the loader its signature names, else one
// chosen by its size.
const char* fileNameFor(const uint8_t* data, size_t size)
{
    if (startsWith(data, size, "\x89PNG", 4))
        return PngName;
    if (startsWith(data, size, "\xFF\xD8", 2))
        return JpegName;
    if (startsWith(data, size, "BM", 2))
        return BmpName;
    const char* const names[] = {PngName, JpegName, BmpName};
    return names[size % 3];
}

// Reads every pixel byte (the sanitizers check the bounds).
void readPixels(const ImageData& image)
{
    if (image.isEmpty())
        std::abort();
    volatile uint32_t sum = 0;
    const uint32_t size = image.byteSize();
    for (uint32_t i = 0; i < size; ++i)
        sum = sum + image.pixels()[i];
}

void loadAsFile(const char* path)
{
    ImageData image;
    if (loadImageFile(image, path) == 0) {
        readPixels(image);
    } else if (!image.isEmpty()) {
        std::abort();
    }
}

void loadAsMonoBmp(const char* path)
{
    ImageData* image = nullptr;
    if (loadMonoBmp(path, &image) == 0) {
        readPixels(*image);
        std::free(image);
    } else if (image) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    const uint64_t heapBefore = heapUsedSize(firmwarePool());
    const char* path = fileNameFor(data, size);
    fuzzWriteFile(path, data, size);
    if (path == BmpName) {
        loadAsMonoBmp(path);
    } else {
        loadAsFile(path);
    }
    if (heapUsedSize(firmwarePool()) != heapBefore)
        std::abort();
    return 0;
}
