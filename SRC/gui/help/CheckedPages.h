#pragma once

// The verdicts of pages checked before, so that a page opened again
// unchanged (the same bytes and the same style sheets) is not checked again.
// An entry keeps the page's bytes with the url and text of every sheet its
// check read, found or missing, in the order the parser asked for them; a
// page is unchanged when its bytes are the same and each of those sheets,
// read again, is the same. A digest finds the entry, the bytes decide. Only
// a verdict on the page itself is kept: a check the machine cut short (out
// of time or memory, the program not started) is made again next time. The
// newest entries are kept within MaxEntries and MaxBytes. Firmware thread
// only.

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
    // when it is unchanged, its sheets as read again in *sheets; else the
    // checker's, kept with the sheets the check read, which go to *sheets.
    PageCheck check(PageChecker& checker, const char* html, uint32_t size,
                    const PageChecker::SheetReader& readSheet,
                    std::vector<PageChecker::Sheet>* sheets);

    size_t entryCount() const { return entries_.size(); }
    size_t byteCount() const { return bytes_; }
    void clear();

private:
    struct Entry
    {
        uint64_t digest = 0;
        std::string page;
        std::vector<PageChecker::Sheet> sheets;
        PageCheck verdict = PageCheck::Unreadable;
        size_t bytes() const;
    };

    // The entry of an unchanged page, its sheets read again into *sheets;
    // null when none.
    const Entry* find(uint64_t digest, const char* html, uint32_t size,
                      const PageChecker::SheetReader& readSheet,
                      std::vector<PageChecker::Sheet>* sheets) const;
    void keep(Entry entry);

    std::vector<Entry> entries_; // oldest first
    size_t bytes_ = 0;
};

// The verdicts of the pages the help viewers checked.
CheckedPages& checkedPages();
