/*
 * Holds the pictures of a page from registration to release. registerImage adds an empty entry;
 * drawImage finds it, decodes it if needed, picks the pixels of the wanted size, marks the entry
 * as recent and draws. age, called once for each page draw, counts down the entries outside the
 * recent ones and frees their pixels. held_ ties these together: whatever loadEntry and sized add
 * to it, release must take off again.
 */
#include "gui/help/HelpImageCache.h"

#include "graphics/Canvas.h"
#include "graphics/ImageFile.h"
#include "gui/help/PageCheck.h"
#include "gui/help/PageChecker.h"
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

const ImageData* ImageCache::Entry::copy(int width, int height) const
{
    for (const ImageData& copy : copies)
        if (!copy.isEmpty() && copy.width() == width && copy.height() == height)
            return &copy;
    return nullptr;
}

ImageCache::~ImageCache()
{
    clear();
}

// Entry and key share one heap block, with the key text directly behind the entry, so one heapFree
// releases both. The entry is built by placement new, so its destructor has to be called by hand
// first.
void ImageCache::registerImage(const PagePicture& picture)
{
    const char* key = picture.path.c_str();
    if (key[0] == '\0' || find(key))
        return;
    const size_t keySize = std::strlen(key) + 1;
    void* block = heapMalloc(sizeof(Entry) + keySize, firmwarePool());
    if (!block)
        return;
    Entry* entry = new (block) Entry;
    char* keyCopy = static_cast<char*>(block) + sizeof(Entry);
    std::memcpy(keyCopy, key, keySize);
    entry->key = keyCopy;
    entry->picture = picture;
    if (entries_.append(entry) != 0) {
        entry->~Entry();
        heapFree(block, firmwarePool());
        return;
    }
    // The list is kept in key order for the lookup by key in find.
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
    // Set before anything can fail, so a failed decode leaves the marker behind and drawImage does
    // not try again.
    entry->flags |= FlagAttempted;
    ++decodes_;
    const std::string* bytes = checker_ ? checker_->pictureBytes(entry->key) : nullptr;
    if (!bytes)
        return false;
    const PagePicture& p = entry->picture;
    PictureHeader header;
    header.width = uint32_t(p.width);
    header.height = uint32_t(p.height);
    header.decodedWidth = uint32_t(p.decodedWidth);
    header.decodedHeight = uint32_t(p.decodedHeight);
    header.bitsPerPixel = uint8_t(p.bitsPerPixel);
    header.png = p.png;
    if (decodePicture(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), header,
                      entry->image) != 0 ||
        entry->image.isEmpty())
        return false;
    held_ += entry->image.byteSize();
    entry->setAge(AgeFresh);
    return true;
}

const ImageData* ImageCache::sized(Entry* entry, int width, int height)
{
    const ImageData& image = entry->image;
    if (image.width() == width && image.height() == height)
        return &image;
    if (const ImageData* copy = entry->copy(width, height))
        return copy;
    // Computed in 64 bits before any pixels are made: 100 x 50 at 32 bits per pixel asks for 20000
    // bytes.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * (image.bitsPerPixel() / 8);
    const uint64_t budget = checker_ ? checker_->pictureBudget() : 0;
    // Takes the first empty slot. When all MaxCopies slots are used, a further size gets null and
    // is not drawn until the entry is released.
    for (ImageData& copy : entry->copies) {
        if (!copy.isEmpty())
            continue;
        if (held_ + bytes > budget)
            return nullptr;
        image.fit(copy, width, height, ImageData::FitStretch);
        ++scales_;
        if (copy.isEmpty())
            return nullptr;
        held_ += copy.byteSize();
        return &copy;
    }
    return nullptr;
}

bool ImageCache::drawImage(const Canvas& canvas, const char* path, int x, int y, int width,
                           int height)
{
    Entry* entry = find(path);
    if (!entry || !page_limits::isDrawnSize(width, height))
        return false;
    if (entry->image.isEmpty()) {
        // No pixels but the marker set means that decoding failed; age clears the marker together
        // with the pixels it frees.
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
    // An entry already among the recent ones changes places with the front: touching C in A, B, C
    // gives C, B, A. A new entry D shifts them instead, giving D, A, B, and C starts to age from
    // AgeFresh.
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

void ImageCache::release(Entry* entry)
{
    held_ -= entry->image.byteSize();
    entry->image.clear();
    for (ImageData& copy : entry->copies) {
        held_ -= copy.byteSize();
        copy.clear();
    }
}

void ImageCache::age()
{
    for (Entry* entry : entries_) {
        const uint8_t state = entry->age();
        // Recent entries do not age, and entries at AgeNone are skipped, which keeps the marker of
        // a failed decode.
        if (state != AgeFresh && state != AgeAging)
            continue;
        entry->setAge(state - 1);
        if (state - 1 == AgeNone) {
            release(entry);
            entry->flags &= ~FlagAttempted;
        }
    }
}

void ImageCache::clear()
{
    // The recent slots point to entries freed below, so they are emptied first.
    for (Entry*& slot : recent_)
        slot = nullptr;
    for (Entry* entry : entries_) {
        release(entry);
        entry->~Entry();
        heapFree(entry, firmwarePool());
    }
    entries_.clear();
}
