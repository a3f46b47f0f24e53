/*
 * Paints the built-in colour pictures into a static pool of 32-bit pixels on the first request.
 * Each pixel starts fully transparent and the layers are blended onto it in list order, so a later
 * layer covers an earlier one. The pictures lie back to back in the pool, in the order of
 * BuiltinPicture, which also indexes their image records.
 */
#include "graphics/BuiltinPictures.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

constexpr int BytesPerPixel = 4;

int byteSize(const PictureSource& source)
{
    return source.width * source.height * BytesPerPixel;
}

// Paints a layer's colour over the pixel with the coverage as extra opacity
// ("over" on straight alpha).
void paintOver(uint8_t* pixel, uint32_t colour, int covered)
{
    const float source = float(colour >> 24) / 255 * covered / SamplesPerPixel;
    // Leaving when nothing is added also keeps out above 0 for the division below. Half-covered
    // opaque 0xFF0A64F5 on an empty pixel gives source 0.5 and below 0: blue, green and red become
    // 10, 100 and 245, alpha 128.
    if (source <= 0)
        return;
    const float below = pixel[3] / 255.0f * (1 - source);
    const float out = source + below;
    const uint8_t rgb[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    for (int i = 0; i < 3; ++i) // blue, green, red
        pixel[i] = uint8_t((rgb[i] * source + pixel[i] * below) / out + 0.5f);
    pixel[3] = uint8_t(out * 255 + 0.5f);
}

void render(const PictureSource& source, uint8_t* pixels)
{
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            uint8_t* pixel = pixels + (y * source.width + x) * BytesPerPixel;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
            for (const ColourLayer& layer : source.layers)
                paintOver(pixel, layer.colour, coverage(layer.shapes, x, y));
        }
    }
}

// Exactly the logo's 46216 bytes; a further picture needs a larger pool, or its record stays
// empty.
constexpr int PoolSize = 218 * 53 * BytesPerPixel;

struct PictureSet
{
    uint8_t pool[PoolSize];
    ImageData images[BuiltinPictureCount];

    PictureSet()
    {
        int offset = 0;
        for (int i = 0; i < BuiltinPictureCount; ++i) {
            const PictureSource& source = builtinPictureSources[i];
            if (offset + byteSize(source) > PoolSize)
                return; // the remaining records stay empty
            render(source, pool + offset);
            images[i] = ImageData(pool + offset, source.width, source.height, 32);
            offset += byteSize(source);
        }
    }
};

} // namespace

const ImageData& builtinPicture(BuiltinPicture picture)
{
    static const PictureSet set;
    return set.images[int(picture)];
}
