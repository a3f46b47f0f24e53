#include "gui/help/HelpImageCache.h"

#include "graphics/Canvas.h"
#include "graphics/ImageFile.h"
#include "gui/help/HelpPageSupport.h"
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

ImageCache::ImageCache(const String* folder) : folder_(folder) {}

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
    String path;
    if (resolvePageReference(folder_ ? folder_->c_str() : "", entry->key, &path) != 0)
        return false;
    if (loadImageFile(entry->image, path.c_str()) != 0 || entry->image.isEmpty())
        return false;
    entry->decodedWidth = entry->image.width();
    entry->decodedHeight = entry->image.height();
    entry->setAge(AgeFresh);
    return true;
}

bool ImageCache::drawImage(const Canvas& canvas, const char* key, int x, int y, bool* firstLoad)
{
    Entry* entry = find(key);
    if (!entry)
        return false;
    if (entry->image.isEmpty()) {
        if (entry->flags & FlagAttempted)
            return false;
        if (!loadEntry(entry)) {
            entry->image.clear();
            return false;
        }
    }
    if (!(entry->flags & FlagDrawn)) {
        entry->flags |= FlagDrawn;
        if (firstLoad)
            *firstLoad = true;
        return true;
    }
    touch(entry);
    const ImageData& image = entry->image;
    canvas.drawImageAlpha(image.pixels(), x, y, image.width(), image.height(), 255,
                          image.bitsPerPixel());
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
