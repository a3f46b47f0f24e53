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

struct Outcome
{
    PageCheck verdict;
    bool programRan;
    std::vector<PageChecker::Sheet> sheets;
};

Outcome checkWith(CheckedPages& pages, const std::string& page, const Sheets& sheets)
{
    PageChecker checker; // fresh: it reads sheets only when the program runs
    Outcome outcome{};
    outcome.verdict = pages.check(checker, page.c_str(), uint32_t(page.size()), readerOf(sheets),
                                  &outcome.sheets);
    outcome.programRan = !checker.sheets().empty();
    return outcome;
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
