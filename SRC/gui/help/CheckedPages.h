#pragma once

// The verdicts of pages checked before, so that a page opened again
// unchanged is not checked again. An entry keeps the page's bytes, the faces
// its text was measured in, and what its check read: the url and text of
// every sheet, found or missing, and every picture's file and size, or that
// it had none. A page is unchanged when its bytes and faces are the same and
// each of those sheets and pictures, read again, is the same. A digest finds
// the entry, the bytes decide. Only a verdict on the page itself is kept: a
// check the machine cut short (out of time or memory, the program not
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
    // Page and sheet bytes of all entries; a larger page is not kept.
    static constexpr size_t MaxBytes = 1u << 20;

    // The verdict of the page (zero-terminated at size): the one kept for it
    // when it is unchanged, whose figures, sheets and pictures (as read
    // again) the checker then holds as its last check's; else the checker's.
    PageCheck check(PageChecker& checker, const char* html, uint32_t size,
                    const PageChecker::SheetReader& readSheet,
                    const PageChecker::PictureReader& readPicture = {});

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
        PageFigures figures;
        std::vector<PageChecker::Sheet> sheets;
        PageChecker::Pictures pictures;
        PageCheck verdict = PageCheck::Unreadable;
        size_t bytes() const;
    };

    // The entry of an unchanged page, its sheets read again into *sheets;
    // null when none.
    const Entry* find(size_t digest, const std::string& fonts, const char* html, uint32_t size,
                      const PageChecker::SheetReader& readSheet,
                      const PageChecker::PictureReader& readPicture,
                      std::vector<PageChecker::Sheet>* sheets) const;
    void keep(Entry entry);

    std::vector<Entry> entries_; // oldest first
    size_t bytes_ = 0;
    size_t reuses_ = 0;
};

// The verdicts of the pages the help viewers checked.
CheckedPages& checkedPages();
