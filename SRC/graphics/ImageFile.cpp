#include "graphics/ImageFile.h"

#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include <strings.h>

namespace {

bool isJpegPath(const char* extension)
{
    return strcasecmp(extension, "JPG") == 0 || strcasecmp(extension, "JPEG") == 0;
}

} // namespace

int readImageFileSize(const char* path, uint32_t* width, uint32_t* height)
{
    const char* extension = fileExtension(path);
    if (isJpegPath(extension))
        return readJpegFileSize(path, width, height);
    if (strcasecmp(extension, "PNG") == 0)
        return readPngFileSize(path, width, height);
    return ResultUnsupported;
}

int loadImageFile(ImageData& image, const char* path, uint32_t maxPixels)
{
    const char* extension = fileExtension(path);
    const bool jpeg = isJpegPath(extension);
    if (!jpeg && strcasecmp(extension, "PNG") != 0)
        return ResultUnsupported;
    image.clear();
    if (!jpeg)
        return loadPngFile(image, path, maxPixels);
    uint8_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    const int result = loadJpegFile(path, &pixels, &width, &height, maxPixels);
    if (result == ResultOk)
        image.adopt(pixels, width, height, 24);
    return result;
}
