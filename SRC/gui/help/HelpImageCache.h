#pragma once

// The pictures of one help page, decoded only while they are in use.
//
// Pictures are known by their files: the page check resolved every source
// the page names to a working-folder path and read its size, so sources that
// differ only in a query or a folder detour share one entry and one decode.
// The HTML library announces every picture while the page is parsed
// (registerImage); nothing is decoded then. A picture is decoded at its
// first draw (never one of more than page_limits::MaxPicturePixels) and
// drawn at the size the page gives it, a scaled copy kept for that size.
// The three most recently drawn pictures stay decoded; the others age at
// every page draw (age) and have their pixels freed after two draws without
// use, to be decoded again when they come back into view.
//
// Entries and pixels live on the firmware heap. A picture that cannot be
// decoded is never tried again until the page is reopened (clear).
//
// Firmware thread only.

#include "graphics/ImageData.h"
#include "platform/Vector.h"

#include <cstdint>

class Canvas;

class ImageCache
{
public:
    // Flag bits of an entry: the age state in bits 0..1, then a marker.
    enum EntryFlag : uint8_t
    {
        AgeMask = 0x03,
        AgeRecent = 3,        // one of the three most recently drawn
        AgeFresh = 2,         // just decoded, or just dropped from the recent three
        AgeAging = 1,         // unused for one page draw
        AgeNone = 0,          // not decoded
        FlagAttempted = 0x08, // decoding was attempted
    };

    struct Entry
    {
        ImageData image;
        ImageData scaled;          // the image at the size last drawn, when it differs
        const char* key = nullptr; // the picture's file, stored behind the entry
        uint8_t flags = 0;

        uint8_t age() const { return flags & AgeMask; }
        void setAge(uint8_t age) { flags = static_cast<uint8_t>((flags & ~AgeMask) | age); }
    };

    static constexpr int RecentCount = 3;

    ImageCache() = default;
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Adds an undecoded entry for the file unless it is null, empty or
    // already known. A heap that is full leaves the picture out.
    void registerImage(const char* path);
    // The entry of the file, null when unknown.
    Entry* find(const char* path);

    // Draws the picture at (x, y), canvas coordinates, fully opaque, scaled
    // to width x height. False when nothing was drawn: unknown file, decoding
    // failed (now or before), or a drawn size without area or of more than
    // page_limits::MaxPicturePixels.
    bool drawImage(const Canvas& canvas, const char* path, int x, int y, int width, int height);

    // Makes the entry the most recent of the three recent ones (see the
    // source for the exact moves).
    void touch(Entry* entry);
    // Puts the entry in front of the recent ones, dropping the third.
    void pushRecent(Entry* entry);
    // One page draw: states 2 and 1 move to 1 and 0; an entry reaching 0 has
    // its pixels freed and may be decoded again.
    void age();
    // Frees every entry and its pixels.
    void clear();
    // Decodes the entry's file. True on success, with age state 2.
    bool loadEntry(Entry* entry);

    int count() const { return entries_.count(); }
    const Entry* recent(int index) const { return recent_[index]; }
    // Files decoded since the cache was made.
    int decodeCount() const { return decodes_; }

private:
    struct KeyOrder
    {
        static int compare(Entry* const& a, Entry* const& b);
        static int compareKey(const char* const& key, Entry* const& entry);
    };

    // The entry's pixels at width x height, null when they cannot be made.
    static const ImageData* sized(Entry* entry, int width, int height);

    Vector<Entry*, KeyOrder> entries_;
    Entry* recent_[RecentCount] = {};
    int decodes_ = 0;
};
