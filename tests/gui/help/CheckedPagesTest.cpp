#include "gui/help/CheckedPages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A page opened again unchanged (its bytes and the sheets its check read)
// takes the verdict it had; any change to the page or to one of its sheets,
// found or missing, has it checked again by the program.
namespace {

using Sheets = std::map<std::string, std::string>;

constexpr const char* LinkingPage =
    "<html><head><link rel=stylesheet href=a.css><link rel=stylesheet href=b.css></head>"
    "<body><p>Text</p></body></html>";

PageChecker::SheetReader readerOf(const Sheets& sheets)
{
    return [&sheets](const std::string& url, std::string* text) {
        const auto found = sheets.find(url);
        if (found == sheets.end())
            return PageChecker::SheetRead::Missing;
        *text = found->second;
        return PageChecker::SheetRead::Found;
    };
}

using Pictures = std::map<std::string, PagePicture>;

PageChecker::PictureReader pictureReaderOf(const Pictures& pictures)
{
    return [&pictures](const std::string& src, PagePicture* picture) {
        const auto found = pictures.find(src);
        if (found == pictures.end())
            return false;
        *picture = found->second;
        return true;
    };
}

struct Outcome
{
    PageCheck verdict;
    bool programRan;
    std::vector<PageChecker::Sheet> sheets;
    const PagePicture* picture; // of "a.png"
};

Outcome checkWith(CheckedPages& pages, PageChecker& checker, const std::string& page,
                  const Sheets& sheets, const Pictures& pictures = {})
{
    const size_t reuses = pages.reuses();
    Outcome outcome{};
    outcome.verdict = pages.check(checker, page.c_str(), uint32_t(page.size()), readerOf(sheets),
                                  pictureReaderOf(pictures));
    outcome.programRan = pages.reuses() == reuses;
    outcome.sheets = checker.sheets();
    outcome.picture = checker.picture("a.png");
    return outcome;
}

Outcome checkWith(CheckedPages& pages, const std::string& page, const Sheets& sheets)
{
    PageChecker checker;
    return checkWith(pages, checker, page, sheets);
}

TEST(CheckedPagesTest, AnUnchangedPageAndItsSheetsAreNotCheckedAgain)
{
    const Sheets original = {{"a.css", "p{color:red}"}};
    struct Case
    {
        const char* name;
        std::string page;
        Sheets sheets;
        bool checkedAgain;
    };
    const Case cases[] = {
        {"unchanged", LinkingPage, original, false},
        {"page changed", std::string(LinkingPage) + " ", original, true},
        {"sheet changed", LinkingPage, {{"a.css", "p{color:blue}"}}, true},
        {"sheet gone", LinkingPage, {}, true},
        {"missing sheet found", LinkingPage, {{"a.css", "p{color:red}"}, {"b.css", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedPages pages;
        const Outcome first = checkWith(pages, LinkingPage, original);
        ASSERT_EQ(first.verdict, PageCheck::Accepted);
        ASSERT_TRUE(first.programRan);
        const Outcome again = checkWith(pages, c.page, c.sheets);
        EXPECT_EQ(again.programRan, c.checkedAgain);
        EXPECT_EQ(again.verdict, PageCheck::Accepted);
        // The sheets the viewer then parses are the ones judged, as read now.
        ASSERT_EQ(again.sheets.size(), 2u);
        EXPECT_EQ(again.sheets[0].url, "a.css");
        EXPECT_EQ(again.sheets[0].found, c.sheets.contains("a.css"));
        EXPECT_EQ(again.sheets[0].text, c.sheets.contains("a.css") ? c.sheets.at("a.css") : "");
        EXPECT_EQ(again.sheets[1].found, c.sheets.contains("b.css"));
    }
}

TEST(CheckedPagesTest, TheNewestEntriesAreKeptWithinTheirCountAndBytes)
{
    CheckedPages pages;
    const auto page = [](size_t i) {
        return "<link rel=stylesheet href=a.css><p>" + std::to_string(i) + "</p>";
    };
    const Sheets small = {{"a.css", "p{}"}};
    for (size_t i = 0; i <= CheckedPages::MaxEntries; ++i)
        checkWith(pages, page(i), small);
    EXPECT_EQ(pages.entryCount(), CheckedPages::MaxEntries);
    EXPECT_FALSE(checkWith(pages, page(CheckedPages::MaxEntries), small).programRan);
    EXPECT_TRUE(checkWith(pages, page(0), small).programRan); // the oldest went

    // Sheets of a quarter of the bytes each: the oldest entries make room.
    const Sheets large = {{"a.css", "/*" + std::string(CheckedPages::MaxBytes / 4, 'x') + "*/"}};
    for (size_t i = 0; i < 5; ++i)
        checkWith(pages, page(i), large);
    EXPECT_LE(pages.byteCount(), CheckedPages::MaxBytes);
    EXPECT_EQ(pages.entryCount(), 3u);
    EXPECT_FALSE(checkWith(pages, page(4), large).programRan);
}

} // namespace

namespace {

// What the viewer lays out and draws after a kept verdict is what the check
// read: the picture's file and size as read again, and no picture where
// there is none; a picture that changed or appeared has the page checked
// again.
TEST(CheckedPagesTest, AnUnchangedPageKeepsItsPicturesAndAChangedPictureIsCheckedAgain)
{
    const std::string page = "<p><img src=a.png><img src=b.png></p>";
    const Pictures original = {{"a.png", {"./Help/a.png", 40, 30}}};
    struct Case
    {
        const char* name;
        Pictures pictures;
        bool checkedAgain;
    };
    const Case cases[] = {
        {"unchanged", original, false},
        {"resized", {{"a.png", {"./Help/a.png", 400, 30}}}, true},
        {"another file", {{"a.png", {"./Help/c.png", 40, 30}}}, true},
        {"gone", {}, true},
        {"missing picture found",
         {{"a.png", {"./Help/a.png", 40, 30}}, {"b.png", {"b", 1, 1}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedPages pages;
        PageChecker first;
        ASSERT_EQ(checkWith(pages, first, page, {}, original).verdict, PageCheck::Accepted);
        PageChecker viewer; // the picture lookups of the next viewer
        const Outcome again = checkWith(pages, viewer, page, {}, c.pictures);
        EXPECT_EQ(again.programRan, c.checkedAgain);
        EXPECT_EQ(again.verdict, PageCheck::Accepted);
        ASSERT_EQ(again.picture != nullptr, c.pictures.contains("a.png"));
        if (again.picture) {
            EXPECT_EQ(again.picture->path, c.pictures.at("a.png").path);
            EXPECT_EQ(again.picture->width, c.pictures.at("a.png").width);
        }
        EXPECT_EQ(viewer.picture("b.png") != nullptr, c.pictures.contains("b.png"));
    }
}

} // namespace
