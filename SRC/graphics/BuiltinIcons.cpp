/*
 * Draws the built-in icons from their shape lists and finds them by number or by name. The first
 * request for an image builds the whole set, which then stays in a function-local static; names
 * come straight from the source table and cause no drawing. Sources and image records share the
 * order of BuiltinIcon, so one number indexes both.
 */
#include "graphics/BuiltinIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

#include <cstring>

using namespace icon_shape;

namespace {

void render(const IconSource& source, uint8_t* pixels)
{
    // One-bit pixels are only OR-ed in, so the buffer has to start at zero.
    std::memset(pixels, 0, iconByteSize(source));
    const int bytesPerRow = (source.width + 7) / 8;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const int covered = coverage(source.shapes, x, y);
            // At 8 bits the coverage becomes alpha; otherwise a pixel is set from half coverage
            // up, the leftmost in bit 0x80.
            if (source.bitsPerPixel == 8)
                pixels[y * source.width + x] = uint8_t(covered * 255 / SamplesPerPixel);
            else if (2 * covered >= SamplesPerPixel)
                pixels[y * bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
}

using IconSet = IconSheet<BuiltinIconCount, 16384>;

// Every icon's pixels in one block, drawn once on first use.
const IconSet& iconSet()
{
    static const IconSet set(builtinIconSources);
    return set;
}

} // namespace

namespace icon_shape {

int iconByteSize(const IconSource& source)
{
    // One-bit rows are padded to whole bytes: 67 x 56 takes 9 * 56 = 504.
    return source.bitsPerPixel == 1 ? (source.width + 7) / 8 * source.height
                                    : source.width * source.height;
}

int renderIconSheet(const IconSource* sources, int count, uint8_t* pool, int poolSize,
                    ImageData* images)
{
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const IconSource& source = sources[i];
        // The first icon that does not fit ends the work, even if a later one is smaller.
        if (offset + iconByteSize(source) > poolSize)
            return 1; // the remaining records stay empty
        render(source, pool + offset);
        images[i] = ImageData(pool + offset, source.width, source.height, source.bitsPerPixel);
        offset += iconByteSize(source);
    }
    return 0;
}

} // namespace icon_shape

void prepareBuiltinIcons()
{
    iconSet();
}

const ImageData& builtinIcon(BuiltinIcon icon)
{
    return iconSet().images[int(icon)];
}

const char* builtinIconName(BuiltinIcon icon)
{
    return builtinIconSources[int(icon)].name;
}

const ImageData* iconByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < BuiltinIconCount; ++i) {
        if (std::strcmp(builtinIconSources[i].name, name) == 0)
            return &iconSet().images[i];
    }
    return nullptr;
}
