#pragma once

// The verdicts of pages checked before, so that a page opened again
// unchanged is not checked again. An entry keeps the page's bytes, the faces
// its text was measured in, and every file its check read: the url and text
// of every sheet, found or missing, each picture source's file, and each
// picture file's bytes, or that it had none or was too large (the file of a
// picture that refused the page too). A page is unchanged when its bytes
// and faces are the same and each of those files, read again, is the same;
// what is read again is then the snapshot the viewer shows. A digest finds
// the entry, the bytes decide. Only a verdict on the page itself is kept:
// a check the machine cut short (out of time or memory, the program not
// started, no file handles) is made again next time. The newest entries are
// kept within MaxEntries and MaxBytes. Firmware thread only.

#include "gui/help/PageCheck.h"
#include "gui/help/PageChecker.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CheckedPages
{
public:
    static constexpr size_t MaxEntries = 16;
    // Page, sheet and picture bytes of all entries; a larger page is not
    // kept.
    static constexpr size_t MaxBytes = 1u << 20;

    // The verdict kept for the page (zero-terminated at size) when it is
    // unchanged, which the checker then holds with the files as read again;
    // else the checker starts its check (Pending, or why it cannot run).
    PageCheck check(PageChecker& checker, const char* html, uint32_t size, PageFiles& files);
    // Keeps the checker's verdict on the page when it is one on the page
    // itself.
    void remember(const PageChecker& checker, const char* html, uint32_t size);

    size_t entryCount() const { return entries_.size(); }
    size_t byteCount() const { return bytes_; }
    // How many verdicts were the kept ones.
    size_t reuses() const { return reuses_; }
    void clear();

private:
    struct Entry
    {
        size_t digest = 0;
        std::string fonts;
        std::string page;
        PageCheck verdict = PageCheck::Unreadable;
        PageFigures figures;
        std::vector<PageChecker::Sheet> sheets;
        PageChecker::Pictures pictures;
        PageChecker::PictureFiles files;
        std::string refusedFile;
        uint64_t pictureBytes = 0;
        size_t bytes() const;
    };

    // The entry of an unchanged page, its files read again into *again;
    // null when none.
    const Entry* find(size_t digest, const std::string& fonts, const char* html, uint32_t size,
                      PageFiles& files, Entry* again) const;
    void keep(Entry entry);

    std::vector<Entry> entries_; // oldest first
    size_t bytes_ = 0;
    size_t reuses_ = 0;
};

// The verdicts of the pages the help viewers checked.
CheckedPages& checkedPages();
