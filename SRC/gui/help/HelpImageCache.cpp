#include "gui/help/HelpImageCache.h"

#include "graphics/Canvas.h"
#include "graphics/ImageFile.h"
#include "gui/help/PageCheck.h"
#include "platform/FirmwareHeap.h"

#include <cstring>
#include <new>

int ImageCache::KeyOrder::compare(Entry* const& a, Entry* const& b)
{
    return std::strcmp(a->key, b->key);
}

int ImageCache::KeyOrder::compareKey(const char* const& key, Entry* const& entry)
{
    return std::strcmp(key, entry->key);
}

ImageCache::~ImageCache()
{
    clear();
}

void ImageCache::registerImage(const char* key)
{
    if (!key || key[0] == '\0' || find(key))
        return;
    const size_t keySize = std::strlen(key) + 1;
    void* block = heapMalloc(sizeof(Entry) + keySize, firmwarePool());
    if (!block)
        return;
    Entry* entry = new (block) Entry;
    char* keyCopy = static_cast<char*>(block) + sizeof(Entry);
    std::memcpy(keyCopy, key, keySize);
    entry->key = keyCopy;
    if (entries_.append(entry) != 0) {
        entry->~Entry();
        heapFree(block, firmwarePool());
        return;
    }
    entries_.sort();
}

ImageCache::Entry* ImageCache::find(const char* key)
{
    if (!key)
        return nullptr;
    const int index = entries_.find(key);
    return index < 0 ? nullptr : entries_[static_cast<uint16_t>(index)];
}

bool ImageCache::loadEntry(Entry* entry)
{
    entry->flags |= FlagAttempted;
    ++decodes_;
    if (loadImageFile(entry->image, entry->key, page_limits::MaxPicturePixels) != 0 ||
        entry->image.isEmpty())
        return false;
    entry->setAge(AgeFresh);
    return true;
}

const ImageData* ImageCache::sized(Entry* entry, int width, int height)
{
    const ImageData& image = entry->image;
    if (image.width() == width && image.height() == height)
        return &image;
    if (entry->scaled.width() != width || entry->scaled.height() != height)
        image.fit(entry->scaled, width, height, ImageData::FitStretch);
    return entry->scaled.isEmpty() ? nullptr : &entry->scaled;
}

bool ImageCache::drawImage(const Canvas& canvas, const char* path, int x, int y, int width,
                           int height)
{
    Entry* entry = find(path);
    if (!entry || width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX ||
        uint64_t(width) * uint64_t(height) > page_limits::MaxPicturePixels)
        return false;
    if (entry->image.isEmpty()) {
        if (entry->flags & FlagAttempted)
            return false;
        if (!loadEntry(entry)) {
            entry->image.clear();
            return false;
        }
    }
    const ImageData* image = sized(entry, width, height);
    if (!image)
        return false;
    touch(entry);
    canvas.drawImageAlpha(image->pixels(), x, y, image->width(), image->height(), 255,
                          image->bitsPerPixel());
    return true;
}

void ImageCache::touch(Entry* entry)
{
    if (recent_[0] == entry)
        return;
    for (int i = 1; i < RecentCount; ++i) {
        if (recent_[i] == entry) {
            recent_[i] = recent_[0];
            recent_[0] = entry;
            return;
        }
    }
    pushRecent(entry);
}

void ImageCache::pushRecent(Entry* entry)
{
    if (recent_[RecentCount - 1])
        recent_[RecentCount - 1]->setAge(AgeFresh);
    for (int i = RecentCount - 1; i > 0; --i)
        recent_[i] = recent_[i - 1];
    recent_[0] = entry;
    entry->setAge(AgeRecent);
}

void ImageCache::age()
{
    for (Entry* entry : entries_) {
        const uint8_t state = entry->age();
        if (state != AgeFresh && state != AgeAging)
            continue;
        entry->setAge(state - 1);
        if (state - 1 == AgeNone) {
            entry->image.clear();
            entry->scaled.clear();
            entry->flags &= ~FlagAttempted;
        }
    }
}

void ImageCache::clear()
{
    for (Entry*& slot : recent_)
        slot = nullptr;
    for (Entry* entry : entries_) {
        entry->~Entry();
        heapFree(entry, firmwarePool());
    }
    entries_.clear();
}
