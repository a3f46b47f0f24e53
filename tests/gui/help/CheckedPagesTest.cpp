#include "gui/help/CheckedPages.h"
#include "HelpFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

// A page opened again unchanged (its bytes and every file its check read,
// read again) takes the verdict it had, with the files as read again; any
// change to the page or to one of its files, found or missing, has it
// checked again by the program.
namespace {

using Sheets = std::map<std::string, std::string>;
// Picture files by their paths; a source names the file of its own name.
using Pictures = std::map<std::string, std::string>;

constexpr const char* LinkingPage =
    "<html><head><link rel=stylesheet href=a.css><link rel=stylesheet href=b.css></head>"
    "<body><p>Text</p></body></html>";

class MapFiles : public PageFiles
{
public:
    MapFiles(const Sheets& sheets, const Pictures& pictures) : sheets_(sheets), pictures_(pictures)
    {
    }
    SheetRead readSheet(const std::string& url, std::string* text) override
    {
        const auto found = sheets_.find(url);
        if (found == sheets_.end())
            return SheetRead::Missing;
        *text = found->second;
        return SheetRead::Found;
    }
    bool resolvePicture(const std::string& src, std::string* path) override
    {
        *path = "Help/" + src;
        return true;
    }
    PictureRead readPicture(const std::string& path, std::string* bytes) override
    {
        const auto found = pictures_.find(path);
        if (found == pictures_.end())
            return PictureRead::Missing;
        *bytes = found->second;
        return PictureRead::Read;
    }

private:
    const Sheets& sheets_;
    const Pictures& pictures_;
};

struct Outcome
{
    PageCheck verdict;
    bool programRan;
    std::vector<PageChecker::Sheet> sheets;
    PageChecker::PictureFiles files;
};

Outcome checkWith(CheckedPages& pages, PageChecker& checker, const std::string& page,
                  const Sheets& sheets, const Pictures& pictures = {})
{
    MapFiles files(sheets, pictures);
    const size_t reuses = pages.reuses();
    Outcome outcome{};
    outcome.verdict = pages.check(checker, page.c_str(), uint32_t(page.size()), files);
    while (outcome.verdict == PageCheck::Pending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        outcome.verdict = checker.poll();
    }
    pages.remember(checker, page.c_str(), uint32_t(page.size()));
    outcome.programRan = pages.reuses() == reuses;
    outcome.sheets = checker.sheets();
    outcome.files = checker.pictureFiles();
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

// Every file the check read is part of the kept verdict, the file of a
// picture that refused the page too: a picture that changed, appeared or
// went has the page checked again, and what the viewer then decodes is the
// file as read again.
TEST(CheckedPagesTest, EveryPictureFileReadIsPartOfTheVerdict)
{
    const std::string page = "<p><img src=a.png width=10 height=10><img src=b.png></p>";
    const Pictures original = {{"Help/a.png", pngHeader(40, 30)}};
    struct Case
    {
        const char* name;
        Pictures pictures;
        bool checkedAgain;
    };
    const Case cases[] = {
        {"unchanged", original, false},
        {"resized", {{"Help/a.png", pngHeader(400, 30)}}, true},
        {"gone", {}, true},
        {"missing picture found", {{"Help/a.png", pngHeader(40, 30)}, {"Help/b.png", "x"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedPages pages;
        PageChecker first;
        ASSERT_EQ(checkWith(pages, first, page, {}, original).verdict, PageCheck::Accepted);
        PageChecker viewer; // the snapshot of the next viewer
        const Outcome again = checkWith(pages, viewer, page, {}, c.pictures);
        EXPECT_EQ(again.programRan, c.checkedAgain);
        EXPECT_EQ(again.verdict, PageCheck::Accepted);
        ASSERT_EQ(viewer.pictureBytes("Help/a.png") != nullptr, c.pictures.contains("Help/a.png"));
        if (c.pictures.contains("Help/a.png")) {
            EXPECT_EQ(*viewer.pictureBytes("Help/a.png"), c.pictures.at("Help/a.png"));
        }
    }

    // A picture past the limits refuses the page, naming it; replaced by
    // one within them, the page is checked again and accepted.
    CheckedPages pages;
    PageChecker checker;
    const Pictures huge = {{"Help/a.png", pngHeader(4000, 3000)}};
    const Outcome refused = checkWith(pages, checker, page, {}, huge);
    EXPECT_EQ(refused.verdict, PageCheck::PictureTooLarge);
    EXPECT_EQ(checker.refusedFile(), "Help/a.png");
    EXPECT_EQ(checkWith(pages, checker, page, {}, huge).programRan, false);
    const Pictures photo = {{"Help/a.png", pngHeader(640, 480)}};
    const Outcome replaced = checkWith(pages, checker, page, {}, photo);
    EXPECT_TRUE(replaced.programRan);
    EXPECT_EQ(replaced.verdict, PageCheck::Accepted);
}

} // namespace
