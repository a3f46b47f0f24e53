/*
 * Keeps the last background and the last model picture, each in a static CachedImages with its
 * path. takeNewPath decides whether a request needs loading; the two lookup functions then fill
 * the image slots and return a reference to one. The reference stays valid, but the image behind
 * it changes when another path is asked for or clearImageCaches runs.
 */
#include "graphics/ImageFileCache.h"

#include "graphics/ImageFile.h"

#include "platform/String.h"

#include <initializer_list>
#include <strings.h>

namespace {

struct CachedImages
{
    String path;
    ImageData images[3];
};

CachedImages& backgroundCache()
{
    static CachedImages cache;
    return cache;
}

CachedImages& modelCache()
{
    static CachedImages cache;
    return cache;
}

// True when the path is new to the cache; the cache then remembers it and
// drops its images.
bool takeNewPath(CachedImages& cache, const char* path)
{
    if (!path)
        path = "";
    if (strcasecmp(path, cache.path.c_str()) == 0)
        return false;
    // The path is stored before the caller loads the picture, so a failed load is not tried again
    // on the next frame.
    if (cache.path.assign(path) != 0)
        cache.path.clear(); // too long to remember: never matches again
    for (ImageData& image : cache.images)
        image.clear();
    return true;
}

} // namespace

const ImageData& cachedBackgroundImage(const char* path)
{
    constexpr int kWidth = 480;
    constexpr int kHeight = 440;
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    CachedImages& cache = backgroundCache();
    ImageData& background = cache.images[0];
    if (takeNewPath(cache, path)) {
        ImageData loaded;
        loadImageFile(loaded, path);
        if (loaded.pixels()) {
            loaded.fit(background, kWidth, kHeight, ImageData::FitFill);
            // The conversion works in place; if it fails, the image is emptied rather than left at
            // 32 bits.
            if (background.bitsPerPixel() == 32 && background.toRgb24(background, kWhite) != 0)
                background.clear();
        }
    }
    return background;
}

const ImageData& cachedModelImage(const char* path, int size)
{
    CachedImages& cache = modelCache();
    ImageData* slots = cache.images;
    if (takeNewPath(cache, path))
        loadImageFile(slots[ModelImageAsLoaded], path);
    if (size == ModelImageAsLoaded)
        return slots[ModelImageAsLoaded];

    const bool small = size == ModelImageSmall;
    ImageData& slot = small ? slots[ModelImageSmall] : slots[ModelImageLarge];
    // Returns the image made earlier, or the empty slot when the load left nothing to scale.
    if (slot.pixels() || !slots[ModelImageAsLoaded].pixels())
        return slot;
    // The small picture depends on the order of requests: asked for before the large one, it is
    // scaled from the picture as loaded.
    const ImageData& source = small && slots[ModelImageLarge].pixels() ? slots[ModelImageLarge]
                                                                       : slots[ModelImageAsLoaded];
    if (small)
        source.fit(slot, 215, 101, ImageData::FitInside);
    else
        source.fit(slot, 225, 182, ImageData::FitInside);
    return slot;
}

void clearImageCaches()
{
    for (CachedImages* cache : {&backgroundCache(), &modelCache()}) {
        cache->path.clear();
        for (ImageData& image : cache->images)
            image.clear();
    }
}
