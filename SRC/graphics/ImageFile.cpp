/*
 * Picks the PNG or JPEG decoder by a path's extension and puts the decoded pixels into an
 * ImageData. A file is loaded in one call. Bytes already in memory take two: the header is read
 * first, and decoding is then held to what it said. The PNG decoder fills the image itself, while
 * the JPEG decoder hands back a bare block that the image adopts.
 */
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
    // Freed before decoding, so the new picture can use the heap space of the old one.
    image.clear();
    if (!jpeg)
        return loadPngFile(image, path, maxPixels);
    uint8_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    const int result = loadJpegFile(path, &pixels, &width, &height, maxPixels);
    // The block exists only on success; from here the image owns it and frees it.
    if (result == ResultOk)
        image.adopt(pixels, width, height, 24);
    return result;
}

int readPictureHeader(const char* path, const uint8_t* bytes, size_t size, PictureHeader* header)
{
    const char* extension = fileExtension(path);
    if (isJpegPath(extension))
        return readJpegHeader(bytes, size, header);
    if (strcasecmp(extension, "PNG") == 0)
        return readPngHeader(bytes, size, header);
    return ResultUnsupported;
}

int decodePicture(const uint8_t* bytes, size_t size, const PictureHeader& header, ImageData& image)
{
    image.clear();
    // The limit uses the stored size, not the decoded one, so a JPEG that is reduced while
    // decoding is still measured at full size.
    const uint32_t pixels = header.width * header.height;
    int result = ResultOk;
    if (header.png) {
        result = decodePngBytes(bytes, size, pixels, image);
    } else {
        uint8_t* decoded = nullptr;
        uint16_t width = 0;
        uint16_t height = 0;
        result = decodeJpegBytes(bytes, size, pixels, &decoded, &width, &height);
        if (result == ResultOk)
            image.adopt(decoded, width, height, 24);
    }
    // A caller may have planned with the header's size and depth, so a picture that decodes to
    // anything else is dropped and reported as corrupted.
    if (result == ResultOk &&
        (image.width() != header.decodedWidth || image.height() != header.decodedHeight ||
         image.bitsPerPixel() != header.bitsPerPixel)) {
        image.clear();
        result = ResultFileCorrupted;
    }
    return result;
}
