/*
 * Stores the verdicts of past page checks and decides whether one can replace a new check. check
 * hashes the page and lets find read the files behind a stored verdict again; on a match the
 * checker adopts that verdict with the fresh copies, otherwise it starts its own check. remember
 * stores a verdict afterwards, and keep drops the oldest entries to stay within the limits.
 * remember does not look for an equal entry, so find searches from the newest back.
 */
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
    case PageCheck::TooDeepTables:
    case PageCheck::TooManySheets:
    case PageCheck::TooMuchLayout:
    case PageCheck::TooMuchDrawing:
    case PageCheck::Unsupported:
    case PageCheck::ParserFailed:
    case PageCheck::PictureTooLarge:
    case PageCheck::PicturesTooLarge:
        return true;
    case PageCheck::Pending:
    case PageCheck::Unreadable:
    case PageCheck::CheckTimedOut:
    case PageCheck::CheckOutOfMemory:
    case PageCheck::CheckUnavailable:
    case PageCheck::NoFileHandles:
        return false;
    }
    return false;
}

std::string fontsOfChecks()
{
    const char* argument = PageChecker::fontsArgument();
    return argument ? argument : "";
}

} // namespace

// Counts page, sheet and picture contents with their names; fonts, figures and container overhead
// are left out, so MaxBytes limits content and not the memory really used.
size_t CheckedPages::Entry::bytes() const
{
    size_t total = page.size() + refusedFile.size();
    for (const PageChecker::Sheet& sheet : sheets)
        total += sheet.url.size() + sheet.text.size();
    for (const auto& [src, picture] : pictures)
        total += src.size() + picture.path.size();
    for (const auto& [path, file] : files)
        total += path.size() + file.bytes.size();
    return total;
}

const CheckedPages::Entry* CheckedPages::find(size_t digest, const std::string& fonts,
                                              const char* html, uint32_t size, PageFiles& files,
                                              Entry* again) const
{
    const std::string_view page(html, size);
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->digest != digest || entry->fonts != fonts || entry->page != page)
            continue;
        // A candidate that failed part-way may have left files here, and they must not mix with
        // those of this one.
        again->sheets.clear();
        again->pictures.clear();
        again->files.clear();
        bool same = true;
        for (size_t i = 0; same && i < entry->sheets.size(); ++i) {
            PageChecker::Sheet& sheet = again->sheets.emplace_back();
            sheet.url = entry->sheets[i].url;
            const PageFiles::SheetRead read = files.readSheet(sheet.url, &sheet.text);
            sheet.found = read == PageFiles::SheetRead::Found;
            if (!sheet.found)
                sheet.text.clear();
            // Refused needs its own test: it also leaves found false and the text empty, so a
            // sheet kept as missing would otherwise compare equal.
            same = read != PageFiles::SheetRead::Refused && sheet == entry->sheets[i];
        }
        for (auto picture = entry->pictures.begin(); same && picture != entry->pictures.end();
             ++picture) {
            // A source without a picture resolved to no file, or to one
            // whose bytes are compared below.
            std::string path;
            const bool resolved = files.resolvePicture(picture->first, &path);
            // A source kept with "a.png" fails when it now resolves to "b.png". A source kept
            // without a path passes if it resolves to nothing, or to a path that is a key of
            // entry->files.
            same = picture->second.path.empty() ? !resolved || entry->files.contains(path)
                                                : resolved && path == picture->second.path;
        }
        for (auto kept = entry->files.begin(); same && kept != entry->files.end(); ++kept) {
            PageChecker::PictureFile file;
            // Copied from the entry, so the comparison depends on the outcome of the read and the
            // bytes.
            file.number = kept->second.number;
            file.read = files.readPicture(kept->first, &file.bytes);
            same = file == kept->second;
            // Has to follow the comparison, since the move empties file of its contents.
            again->files.emplace(kept->first, std::move(file));
        }
        // Points into entries_, so the result is good only until the next keep or clear.
        if (same)
            return &*entry;
    }
    return nullptr;
}

void CheckedPages::keep(Entry entry)
{
    const size_t bytes = entry.bytes();
    // Tested before the loop, which would otherwise throw out every entry for one that can never
    // fit.
    if (bytes > MaxBytes)
        return;
    // With 900000 bytes held and 200000 to add, the oldest entries go until at most 848576 remain.
    // A full list of 16 loses one whatever its size.
    while (!entries_.empty() && (entries_.size() >= MaxEntries || bytes_ + bytes > MaxBytes)) {
        bytes_ -= entries_.front().bytes();
        entries_.erase(entries_.begin());
    }
    bytes_ += bytes;
    entries_.push_back(std::move(entry));
}

PageCheck CheckedPages::check(PageChecker& checker, const char* html, uint32_t size,
                              PageFiles& files)
{
    const size_t digest = std::hash<std::string_view>{}(std::string_view(html, size));
    Entry again;
    if (const Entry* kept = find(digest, fontsOfChecks(), html, size, files, &again)) {
        // Sheets and picture files come from the new read. The pictures come from the kept entry,
        // because find confirms their paths without filling again.pictures.
        checker.adopt(kept->verdict, kept->figures, std::move(again.sheets), kept->pictures,
                      std::move(again.files), kept->refusedFile, kept->pictureBytes);
        ++reuses_;
        return kept->verdict;
    }
    return checker.start(html, size, files);
}

void CheckedPages::remember(const PageChecker& checker, const char* html, uint32_t size)
{
    if (!html || !isKept(checker.verdict()))
        return;
    const std::string_view page(html, size);
    // The digest must be computed as in check, or find would not match the entry. The values
    // follow the member order of Entry, so a change there has to be repeated here.
    keep({std::hash<std::string_view>{}(page), fontsOfChecks(), std::string(page),
          checker.verdict(), checker.figures(), checker.sheets(), checker.pictures(),
          checker.pictureFiles(), checker.refusedFile(), checker.pictureBudget()});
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
