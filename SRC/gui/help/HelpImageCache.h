#pragma once

// The pictures of one help page, decoded only while they are in use.
//
// Pictures are known by their files: the page check resolved every source
// the page names to a working-folder path, read the file once and its
// header (gui/help/PageChecker.h), so sources that differ only in a query or
// a folder detour share one entry and one decode. The HTML library
// announces every picture while the page is parsed (registerImage); nothing
// is decoded then. A picture is decoded at its first draw from the bytes
// the check read (never from the folder again), with no more pixels than
// the check judged, and drawn at the size the page gives it from a copy
// scaled once for that size. The three most recently drawn pictures stay
// decoded; the others age at every page draw (age) and have their pixels
// and copies freed after two draws without use, to be decoded again when
// they come back into view. All the pixels held stay within the bytes the
// check allowed the page's pictures (PageChecker::pictureBudget); a copy
// past them is not made.
//
// Entries and pixels live on the firmware heap. A picture that cannot be
// decoded is never tried again until the page is reopened (clear).
//
// Firmware thread only.

#include "graphics/ImageData.h"
#include "gui/help/HelpLayoutContainer.h"
#include "platform/Vector.h"

#include <cstdint>

class Canvas;
class PageChecker;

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

    // The sizes a picture is drawn at besides its own.
    static constexpr int MaxCopies = 8;

    struct Entry
    {
        ImageData image;
        ImageData copies[MaxCopies]; // the image at other sizes drawn
        const char* key = nullptr;   // the picture's file, stored behind the entry
        PagePicture picture;         // as the check judged it
        uint8_t flags = 0;

        uint8_t age() const { return flags & AgeMask; }
        void setAge(uint8_t age) { flags = static_cast<uint8_t>((flags & ~AgeMask) | age); }
        // The copy of that size, null when there is none.
        const ImageData* copy(int width, int height) const;
    };

    static constexpr int RecentCount = 3;

    ImageCache() = default;
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The check whose bytes and budget the pictures come from; it must
    // outlive the entries.
    void setChecker(const PageChecker* checker) { checker_ = checker; }
    // Adds an undecoded entry for the picture's file unless it has none or
    // is already known. A heap that is full leaves the picture out.
    void registerImage(const PagePicture& picture);
    // The entry of the file, null when unknown.
    Entry* find(const char* path);

    // Draws the picture at (x, y), canvas coordinates, fully opaque, scaled
    // to width x height. False when nothing was drawn: unknown file,
    // decoding failed (now or before), a size the viewer does not draw
    // (page_limits::isDrawnSize), or a copy past the budget.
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
    // Decodes the entry's file from the check's bytes. True on success,
    // with age state 2.
    bool loadEntry(Entry* entry);

    int count() const { return entries_.count(); }
    const Entry* recent(int index) const { return recent_[index]; }
    // Files decoded since the cache was made.
    int decodeCount() const { return decodes_; }
    // Copies scaled since the cache was made.
    int scaleCount() const { return scales_; }
    // The bytes of the pixels held now.
    uint64_t heldBytes() const { return held_; }

private:
    struct KeyOrder
    {
        static int compare(Entry* const& a, Entry* const& b);
        static int compareKey(const char* const& key, Entry* const& entry);
    };

    // The entry's pixels at width x height, null when they cannot be made.
    const ImageData* sized(Entry* entry, int width, int height);
    void release(Entry* entry);

    const PageChecker* checker_ = nullptr;
    Vector<Entry*, KeyOrder> entries_;
    Entry* recent_[RecentCount] = {};
    int decodes_ = 0;
    int scales_ = 0;
    uint64_t held_ = 0;
};
