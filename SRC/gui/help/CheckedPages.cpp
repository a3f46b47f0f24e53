#include "gui/help/CheckedPages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr uint64_t DigestBasis = 14695981039346656037ull;
constexpr uint64_t DigestPrime = 1099511628211ull;

uint64_t digestOf(const char* bytes, size_t size)
{
    uint64_t digest = DigestBasis;
    for (size_t i = 0; i < size; ++i) {
        digest ^= static_cast<unsigned char>(bytes[i]);
        digest *= DigestPrime;
    }
    return digest;
}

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
        return true;
    case PageCheck::Unreadable:
    case PageCheck::CheckTimedOut:
    case PageCheck::CheckOutOfMemory:
    case PageCheck::CheckUnavailable:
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

} // namespace

size_t CheckedPages::Entry::bytes() const
{
    size_t total = page.size();
    for (const PageChecker::Sheet& sheet : sheets)
        total += sheet.url.size() + sheet.text.size();
    return total;
}

const CheckedPages::Entry* CheckedPages::find(uint64_t digest, const char* html, uint32_t size,
                                              const PageChecker::SheetReader& readSheet,
                                              std::vector<PageChecker::Sheet>* sheets) const
{
    const std::string_view page(html, size);
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->digest != digest || entry->page != page)
            continue;
        sheets->assign(entry->sheets.size(), {});
        bool same = true;
        for (size_t i = 0; same && i < entry->sheets.size(); ++i)
            same = sameSheet(entry->sheets[i], readSheet, &(*sheets)[i]);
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
                              std::vector<PageChecker::Sheet>* sheets)
{
    const uint64_t digest = digestOf(html, size);
    if (const Entry* kept = find(digest, html, size, readSheet, sheets))
        return kept->verdict;
    const PageCheck verdict = checker.check(html, size, readSheet);
    *sheets = checker.sheets();
    if (isKept(verdict))
        keep({digest, std::string(html, size), checker.sheets(), verdict});
    return verdict;
}

void CheckedPages::clear()
{
    entries_.clear();
    bytes_ = 0;
}

CheckedPages& checkedPages()
{
    static CheckedPages pages;
    return pages;
}
