/*
 * Looks up an enlarged copy by its source image and target size, and scales only when no kept copy
 * matches. A running use count stamps each copy, and the one with the lowest stamp gives way to a
 * new image.
 */
#include "lua/LuaScaledImages.h"

#include <cstring>

// The address alone proves nothing, since another image may later occupy it or its pixels may
// change. The sizes are compared before memcmp, which keeps it within both buffers.
bool LuaScaledImages::Copy::isCopyOf(const ImageData& image, int fitWidth, int fitHeight) const
{
    return source == &image && sourceWidth == image.width() && sourceHeight == image.height() &&
           sourceDepth == image.bitsPerPixel() && width == fitWidth && height == fitHeight &&
           sourcePixels.size() == image.byteSize() &&
           std::memcmp(sourcePixels.data(), image.pixels(), sourcePixels.size()) == 0;
}

const ImageData* LuaScaledImages::scaled(const ImageData& source, int width, int height,
                                         ImageData& unkept)
{
    // Counted before the search, so the first stamp is 1 and unused entries, still at 0, are
    // filled first.
    ++uses_;
    if (source.isEmpty() || source.byteSize() > MaxKeptBytes) {
        source.fit(unkept, width, height, ImageData::FitInside);
        return unkept.isEmpty() ? nullptr : &unkept;
    }
    Copy* same = nullptr;
    Copy* oldest = &copies_[0];
    for (Copy& copy : copies_) {
        if (copy.source == &source)
            same = &copy;
        if (copy.lastUse < oldest->lastUse)
            oldest = &copy;
    }
    if (same != nullptr && same->isCopyOf(source, width, height)) {
        same->lastUse = uses_;
        return &same->image;
    }
    // A stale copy of the same source is overwritten in place, so one source never holds two
    // entries.
    return scaleInto(same != nullptr ? *same : *oldest, source, width, height);
}

const ImageData* LuaScaledImages::scaleInto(Copy& copy, const ImageData& source, int width,
                                            int height)
{
    // Cleared first, so an entry whose scaling fails matches no source.
    copy.source = nullptr;
    copy.image = ImageData();
    ImageData result;
    source.fit(result, width, height, ImageData::FitInside);
    if (result.isEmpty())
        return nullptr;
    const uint8_t* sourceBytes = source.pixels();
    copy.sourcePixels.assign(sourceBytes, sourceBytes + source.byteSize());
    copy.pixels.assign(result.pixels(), result.pixels() + result.byteSize());
    copy.image =
        ImageData(copy.pixels.data(), result.width(), result.height(), result.bitsPerPixel());
    copy.source = &source;
    copy.sourceWidth = source.width();
    copy.sourceHeight = source.height();
    copy.sourceDepth = source.bitsPerPixel();
    copy.width = width;
    copy.height = height;
    copy.lastUse = uses_;
    return &copy.image;
}
