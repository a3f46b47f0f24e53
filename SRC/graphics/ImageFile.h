#pragma once

#include "graphics/ImageData.h"

#include <cstddef>
#include <cstdint>

// Image file loaders. Paths are working-folder paths (see FileLayer.h);
// results are ResultCode values:
//   0 success; 1 low on memory; 4 unsupported BMP layout or size;
//   5 file cannot be opened or read; 6 PNG or JPEG data that cannot be
//   decoded (also a PNG too large to show); 7 unsupported extension or not
//   a BMP.
// Corrupt or truncated files are refused with these codes; pictures whose
// pixels would not fit 16-bit sizes or the firmware heap are refused too, and
// with 6, before any decoding, those with more than `maxPixels` pixels
// (width x height as stored in the file).
inline constexpr uint32_t NoPixelLimit = UINT32_MAX;

// Chooses the loader by the extension (text after the last '.', any case):
// "JPG"/"JPEG" -> a 24-bit image from loadJpegFile, "PNG" -> loadPngFile,
// anything else (also "BIN") -> 7. The image's old pixels are released first,
// so after a failure it is empty.
int loadImageFile(ImageData& image, const char* path, uint32_t maxPixels = NoPixelLimit);

// The size stored in the header of the picture file loadImageFile would
// decode (by the same extensions), without decoding it: 0, or the codes of
// loadImageFile for a file it would refuse before decoding.
int readImageFileSize(const char* path, uint32_t* width, uint32_t* height);

// What the header of a PNG or JPEG picture in memory says: the size stored
// in it, and the pixels loadImageFile would decode of it (a JPEG reduced as
// loadJpegFile reduces it).
struct PictureHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t decodedWidth = 0;
    uint32_t decodedHeight = 0;
    uint8_t bitsPerPixel = 0;
    bool png = false;
};
// Reads the header of the bytes of the picture file `path` names (its
// extension chooses the type): 0, 6 for bytes that are no such picture, 7
// for an unsupported extension.
int readPictureHeader(const char* path, const uint8_t* bytes, size_t size, PictureHeader* header);
// Decodes the bytes whose header was read, with at most the header's pixels:
// 0 when the image holds exactly the pixels the header promised, else the
// image is empty and the result says why (6 for pixels other than promised).
int decodePicture(const uint8_t* bytes, size_t size, const PictureHeader& header, ImageData& image);
int readPngHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
int readJpegHeader(const uint8_t* bytes, size_t size, PictureHeader* header);
int decodePngBytes(const uint8_t* bytes, size_t size, uint32_t maxPixels, ImageData& image);
int decodeJpegBytes(const uint8_t* bytes, size_t size, uint32_t maxPixels, uint8_t** pixels,
                    uint16_t* width, uint16_t* height);
int readPngFileSize(const char* path, uint32_t* width, uint32_t* height);
int readJpegFileSize(const char* path, uint32_t* width, uint32_t* height);

// Decodes a PNG file: 24 bits (blue, green, red) for colour type RGB, 32 bits
// (blue, green, red, alpha) for every other colour type. Files with the
// extension "BIN" are deciphered in 512-byte blocks when the key store has
// key 2 (it has none here, so they are decoded as they are). On failure the
// image is left as it was; on success its old pixels are freed.
int loadPngFile(ImageData& image, const char* path, uint32_t maxPixels = NoPixelLimit);

// Decodes a baseline JPEG file into blue, green, red pixels on the firmware
// heap, reduced by 2^s with s = max((w - 1) / 480, (h - 1) / 480), at most 3.
// On success *pixels, *width and *height receive the output; on failure they
// are untouched. 1 when the work area or the output cannot be allocated, 6
// for data the decoder refuses.
int loadJpegFile(const char* path, uint8_t** pixels, uint16_t* width, uint16_t* height,
                 uint32_t maxPixels = NoPixelLimit);

// Reads a 1-bit BMP (width a multiple of 8, at most 480 x 480 and 32,000
// pixels, bottom-up rows) into one block from the C runtime allocator: an
// ImageData record followed by its top-down pixels, inverted when palette
// entry 0 is black. Rows are read with the BMP's padding to 4 bytes. The
// caller releases the block with std::free(*image). 5 when the file cannot
// be opened, sought or read to the end of its pixels, 7 when it is not a BMP,
// 4 for any other layout or size, 1 when the block cannot be allocated.
int loadMonoBmp(const char* path, ImageData** image);

// Encodes width x height pixels of red, green, blue bytes as an 8-bit RGB PNG.
// On success *png (on the firmware heap; release with heapFree on
// firmwarePool()) and *size receive the file's bytes. 1 when encoding fails.
int encodeRgbPng(const uint8_t* rgb, uint16_t width, uint16_t height, uint8_t** png, size_t* size);
