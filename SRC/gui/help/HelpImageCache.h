#pragma once

// The pictures of one help page, decoded only while they are in use.
//
// The HTML library announces every image source while the page is parsed
// (registerImage); nothing is decoded then. An image is decoded at its first
// draw. That first draw reports a first load instead of drawing, so that the
// caller lays the page out again with the image's real size. Afterwards the
// three most recently drawn images stay decoded; the others age at every
// page draw (age) and have their pixels freed after two draws without use,
// to be decoded again when they come back into view.
//
// Entries and pixels live on the firmware heap. An image that cannot be
// decoded is never tried again until the page is reopened (clear).
//
// Firmware thread only.

#include "graphics/ImageData.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Canvas;

class ImageCache
{
public:
    // Flag bits of an entry: the age state in bits 0..1, then two markers.
    enum EntryFlag : uint8_t
    {
        AgeMask = 0x03,
        AgeRecent = 3, // one of the three most recently drawn
        AgeFresh = 2,  // just decoded, or just dropped from the recent three
        AgeAging = 1,  // unused for one page draw
        AgeNone = 0,   // not decoded
        FlagDrawn = 0x04,
        FlagAttempted = 0x08, // decoding was attempted
    };

    struct Entry
    {
        ImageData image;
        const char* key = nullptr; // the source text, stored behind the entry
        uint8_t flags = 0;
        // Size of the last successful decode, kept for the layout while the
        // pixels are freed; 0 before the first decode.
        uint16_t decodedWidth = 0;
        uint16_t decodedHeight = 0;

        uint8_t age() const { return flags & AgeMask; }
        void setAge(uint8_t age) { flags = static_cast<uint8_t>((flags & ~AgeMask) | age); }
    };

    static constexpr int RecentCount = 3;

    // `folder` is the viewer's page folder (relative sources are resolved
    // against it); it must outlive the cache.
    explicit ImageCache(const String* folder);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Adds an undecoded entry for the source unless it is null, empty or
    // already known. A heap that is full leaves the image out.
    void registerImage(const char* key);
    // The entry of the source, null when unknown.
    Entry* find(const char* key);

    // Draws the image at (x, y), canvas coordinates, fully opaque. False when
    // nothing was drawn: unknown source, decoding failed (now or before), or
    // the first draw after decoding, which sets *firstLoad instead.
    bool drawImage(const Canvas& canvas, const char* key, int x, int y, bool* firstLoad);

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
    // Decodes the entry's source file (resolved against the folder; paths
    // that leave the working folder are refused). True on success, with age
    // state 2.
    bool loadEntry(Entry* entry);

    int count() const { return entries_.count(); }
    const Entry* recent(int index) const { return recent_[index]; }

private:
    struct KeyOrder
    {
        static int compare(Entry* const& a, Entry* const& b);
        static int compareKey(const char* const& key, Entry* const& entry);
    };

    const String* folder_;
    Vector<Entry*, KeyOrder> entries_;
    Entry* recent_[RecentCount] = {};
};
