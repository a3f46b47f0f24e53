#include "gui/help/CheckedPages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// Verdicts on the page itself; the others depend on the machine's state.
bool isKept(PageCheck verdict)
{
    switch (verdict) {
    case PageCheck::Accepted:
    case PageCheck::TooLarge:
    case PageCheck::TooDeep:
    case PageCheck::TooComplex:
    case PageCheck::Unsupported:
    case PageCheck::ParserFailed:
    case PageCheck::PictureTooLarge:
    case PageCheck::PicturesTooLarge:
        return true;
    case PageCheck::Unreadable:
    case PageCheck::CheckTimedOut:
    case PageCheck::CheckOutOfMemory:
    case PageCheck::CheckUnavailable:
    case PageCheck::NoFileHandles:
        return false;
    }
    return false;
}

// Whether the sheet read again is the one the check read.
bool sameSheet(const PageChecker::Sheet& kept, const PageChecker::SheetReader& readSheet,
               PageChecker::Sheet* again)
{
    again->url = kept.url;
    const PageChecker::SheetRead read =
        readSheet ? readSheet(kept.url, &again->text) : PageChecker::SheetRead::Missing;
    if (read == PageChecker::SheetRead::Refused)
        return false;
    again->found = read == PageChecker::SheetRead::Found;
    return again->found == kept.found && again->text == kept.text;
}

// Whether the picture read again is the one the check read (or, as then,
// none).
bool samePicture(const std::string& src, const PagePicture& kept,
                 const PageChecker::PictureReader& readPicture)
{
    PagePicture again;
    if (!readPicture || !readPicture(src, &again))
        return kept.path.empty();
    return again.path == kept.path && again.width == kept.width && again.height == kept.height;
}

} // namespace

size_t CheckedPages::Entry::bytes() const
{
    size_t total = page.size();
    for (const PageChecker::Sheet& sheet : sheets)
        total += sheet.url.size() + sheet.text.size();
    for (const auto& [src, picture] : pictures)
        total += src.size() + picture.path.size();
    return total;
}

const CheckedPages::Entry* CheckedPages::find(size_t digest, const std::string& fonts,
                                              const char* html, uint32_t size,
                                              const PageChecker::SheetReader& readSheet,
                                              const PageChecker::PictureReader& readPicture,
                                              std::vector<PageChecker::Sheet>* sheets) const
{
    const std::string_view page(html, size);
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->digest != digest || entry->fonts != fonts || entry->page != page)
            continue;
        sheets->assign(entry->sheets.size(), {});
        bool same = true;
        for (size_t i = 0; same && i < entry->sheets.size(); ++i)
            same = sameSheet(entry->sheets[i], readSheet, &(*sheets)[i]);
        for (auto picture = entry->pictures.begin(); same && picture != entry->pictures.end();
             ++picture)
            same = samePicture(picture->first, picture->second, readPicture);
        if (same)
            return &*entry;
    }
    sheets->clear();
    return nullptr;
}

void CheckedPages::keep(Entry entry)
{
    const size_t bytes = entry.bytes();
    if (bytes > MaxBytes)
        return;
    while (!entries_.empty() && (entries_.size() >= MaxEntries || bytes_ + bytes > MaxBytes)) {
        bytes_ -= entries_.front().bytes();
        entries_.erase(entries_.begin());
    }
    bytes_ += bytes;
    entries_.push_back(std::move(entry));
}

PageCheck CheckedPages::check(PageChecker& checker, const char* html, uint32_t size,
                              const PageChecker::SheetReader& readSheet,
                              const PageChecker::PictureReader& readPicture)
{
    const size_t digest = std::hash<std::string_view>{}(std::string_view(html, size));
    const char* fontsArgument = PageChecker::fontsArgument();
    const std::string fonts = fontsArgument ? fontsArgument : "";
    std::vector<PageChecker::Sheet> sheets;
    if (const Entry* kept = find(digest, fonts, html, size, readSheet, readPicture, &sheets)) {
        checker.adopt(kept->figures, std::move(sheets), kept->pictures);
        ++reuses_;
        return kept->verdict;
    }
    const PageCheck verdict = checker.check(html, size, readSheet, readPicture);
    if (isKept(verdict))
        keep({digest, fonts, std::string(html, size), checker.figures(), checker.sheets(),
              checker.pictures(), verdict});
    return verdict;
}

void CheckedPages::clear()
{
    entries_.clear();
    bytes_ = 0;
    reuses_ = 0;
}

CheckedPages& checkedPages()
{
    static CheckedPages pages;
    return pages;
}
