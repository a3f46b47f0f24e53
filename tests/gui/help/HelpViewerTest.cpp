/*
 * Exercises the help viewer directly, without its form or the firmware loop: page verdicts,
 * layout, links and history, scrolling, fonts, letter case and the picture cache. A page is
 * opened, polled until its check has a verdict, and then drawn. Drawing lays the page out for the
 * canvas, decodes its pictures and moves the shown scroll position towards the target. Heights,
 * link extents and the client size therefore mean something after a draw, and tests draw before
 * they read them. Following a link or going back starts a new check, so those calls are followed
 * by another wait.
 */
#include "gui/help/HelpViewer.h"
#include "HelpViewerFixture.h"

#include "../../support/GoldenImage.h"
#include "graphics/FontEngine.h"
#include "graphics/ImageFileCache.h"
#include "gui/help/HelpPageSupport.h"
#include "platform/FirmwareHeap.h"
#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace help_test;

// Looks at the viewer between the verdict and the first draw: caption, links and picture entries
// are known by then, while the scroll position and the pixels are not.
TEST_F(HelpViewerTest, OpensAnHtmlPage)
{
    ASSERT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
    EXPECT_EQ(viewer->docKind(), HelpViewer::DocHtml);
    EXPECT_STREQ(viewer->folder().c_str(), "Help/en/");
    EXPECT_STREQ(viewer->fileName().c_str(), "index.htm");
    EXPECT_STREQ(viewer->caption().c_str(), "Help index");
    ASSERT_EQ(viewer->linkCount(), 3);
    // Link targets are kept as the page writes them. They are resolved against the page's folder
    // when the link is followed.
    EXPECT_STREQ(viewer->linkTarget(0), "sub/page2.htm");
    EXPECT_EQ(viewer->selectedLink(), -1);
    EXPECT_EQ(viewer->shownScroll(), HelpViewer::ScrollNotSet);
    // The picture is known by its file but not decoded before the first
    // draw; the missing one is left out.
    EXPECT_EQ(viewer->images().count(), 1);
    EXPECT_EQ(viewer->images().find("Help/en/picture.png")->image.pixels(), nullptr);
}

TEST_F(HelpViewerTest, LaysThePageOutAtTheClientWidth)
{
    ASSERT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
    drawAt(480, 400);
    EXPECT_EQ(viewer->clientWidth(), 480);
    EXPECT_EQ(viewer->clientHeight(), 400);
    EXPECT_LE(viewer->documentWidth(), 480);
    EXPECT_GT(viewer->documentHeight(), 5 * viewer->get_default_font_size());
    // The first draw replaces ScrollNotSet by a real position, here the top of the page.
    EXPECT_EQ(viewer->shownScroll(), 0);

    // The picture was laid out at the size its file gives and decoded at
    // the first draw; the missing one has no size.
    const ImageCache::Entry* picture = viewer->images().find("Help/en/picture.png");
    ASSERT_NE(picture->image.pixels(), nullptr);
    litehtml::size size;
    viewer->get_image_size("picture.png", nullptr, size);
    EXPECT_EQ(size.width, 48);
    // Cleared so that the 48 of the call before cannot be taken for the answer to this one.
    size = {};
    viewer->get_image_size("missing.png", nullptr, size);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

// Covers a missing file, a folder, a bare name and paths that climb out of the working folder. All
// get the same verdict, and the viewer is left without a document.
TEST_F(HelpViewerTest, RefusesPagesItCannotLoad)
{
    struct Case
    {
        const char* path;
        // After a failed open, folder() holds the whole path as it was asked for, neither split
        // into folder and file name nor tidied.
        const char* folderAfter;
    };
    const Case cases[] = {
        {"./Help/en/nothere.htm", "./Help/en/nothere.htm"},
        {"./Help/en/", "./Help/en/"},
        {"x", "x"},
        {"../outside.htm", "../outside.htm"},
        {"Help/../../etc/passwd", "Help/../../etc/passwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(openPage(c.path, -1, 0), PageCheck::Unreadable);
        EXPECT_FALSE(viewer->hasDocument());
        EXPECT_EQ(viewer->docKind(), HelpViewer::DocNone);
        EXPECT_STREQ(viewer->folder().c_str(), c.folderAfter);
        drawAt(480, 400); // nothing to draw, nothing breaks
    }
    // A leading '/' is the root of the working folder.
    EXPECT_EQ(openPage("/Help/en/index.htm", -1, 0), PageCheck::Accepted);
}

// Pages past the limits are refused before the viewer parses them, for the
// reason the viewer shows. The nesting is that of the tree the HTML parser
// builds (in the page check program): lists and paragraphs left open,
// formatting elements it reopens in every block, and end tags it ignores.
// Elements of svg, math and template are refused whatever their size, and a
// page the parser fails on ends the check program, not the viewer.
TEST_F(HelpViewerTest, RefusesPagesPastItsLimits)
{
    using namespace page_limits;
    // A rule that cannot match, as no page here has a span around its divs. It makes the layout
    // library try chains of ancestors, so deep nesting costs far more work than the page's size
    // suggests.
    const std::string deepRule = "<style>span" + repeated(" div", 12) + "{color:red}</style>";
    // Each b stays open when its div closes, and the HTML parser opens it again in the next div,
    // so the last div holds 100 nested b elements. The classes differ because the parser keeps no
    // more than three identical formatting elements to reopen.
    std::string reopened;
    for (int i = 0; i < 100; ++i)
        reopened += "<div><b class=" + std::to_string(i) + "></div>";
    struct Case
    {
        const char* file;
        std::string page;
        PageCheck expected;
    };
    // The byte limit is inclusive. Depth counts html and body, which the parser adds when they are
    // left out: MaxDepth - 2 divs just fit, and one more div or a br inside them is too deep. The
    // lists nest two levels for each repeat. The items stay flat, since each li closes the one
    // before. In the misnested page the span's end tag is ignored because a div is open inside it,
    // so both elements stay open.
    const Case cases[] = {
        {"big.txt", std::string(MaxPageBytes + 1, 'a'), PageCheck::TooLarge},
        {"limit.txt", std::string(MaxPageBytes, 'a'), PageCheck::Accepted},
        {"deep.htm", nested(100000), PageCheck::TooLarge},
        {"deeper.htm", nested(5000), PageCheck::TooDeep},
        {"deepest.htm", nested(MaxDepth - 2), PageCheck::Accepted}, // with html and body
        {"over.htm", nested(MaxDepth - 1), PageCheck::TooDeep},
        {"void.htm", repeated("<div>", MaxDepth - 2) + "<br>", PageCheck::TooDeep},
        {"lists.htm", repeated("<ul><li>x", MaxDepth / 2), PageCheck::TooDeep},
        {"items.htm", "<ul>" + repeated("<li>item <p>text", 200) + "</ul>", PageCheck::Accepted},
        {"reopened.htm", reopened, PageCheck::TooDeep},
        {"misnested.htm", repeated("<span><div></span>", MaxDepth), PageCheck::TooDeep},
        // Content the viewer never shows, and a page that stops the HTML
        // parser with a failed assertion (the process would end).
        {"svg.htm", "<svg>" + repeated("<path d='M0 0'/>", 200) + "</svg>", PageCheck::Unsupported},
        {"parser.htm", "<table><math><td class=2><mi><select class=4></table>",
         PageCheck::ParserFailed},
        {"template.htm", "<template><p>x</p></template>", PageCheck::Unsupported},
        // The layout library's counted work decides, whatever the page's
        // figures.
        {"cells.htm", "<table><tr><td colspan=10000>a" + repeated("<tr><td>a", 10) + "</table>",
         PageCheck::TooMuchLayout},
        {"words.txt", repeated("word ", 13000), PageCheck::Accepted},
        {"table.htm", "<table>" + repeated("<tr><td>a<td>b<td>c", 1000) + "</table>",
         PageCheck::TooMuchLayout},
        {"rows.htm", "<table>" + repeated("<tr><td>a<td>b<td>c", 100) + "</table>",
         PageCheck::Accepted},
        {"rules.htm", deepRule + nested(MaxDepth - 4), PageCheck::TooMuchLayout},
    };
    // One viewer takes all the cases in turn, so a refused page must not keep it from opening the
    // next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("./Help/en/") + c.file;
        writeFile(path, c.page);
        EXPECT_EQ(openPage(path.c_str(), -1, 0), c.expected);
        EXPECT_EQ(viewer->pageCheck(), c.expected);
        // A document is held, and the refusal text is null, exactly when the verdict is Accepted.
        // The draw below runs for refused pages as well.
        EXPECT_EQ(viewer->hasDocument(), c.expected == PageCheck::Accepted);
        EXPECT_EQ(pageRefusalText(c.expected) == nullptr, c.expected == PageCheck::Accepted);
        drawAt(460, 415);
    }
}

// Without the page check program every page is refused, and says why.
TEST_F(HelpViewerTest, RefusesEveryPageWithoutTheCheckProgram)
{
    // The program folder is global, so it is set back below. Nothing but EXPECT checks stands in
    // between, which do not leave the test early. The last check shows that the same page opens
    // once the program is there again.
    setProgramFolder("/nonexistent");
    EXPECT_EQ(openPage(IndexPage, -1, 0), PageCheck::CheckUnavailable);
    EXPECT_FALSE(viewer->hasDocument());
    EXPECT_NE(pageRefusalText(PageCheck::CheckUnavailable), nullptr);
    setProgramFolder(RCE_PROGRAM_DIR);
    EXPECT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
}

// Linked and imported style sheets are read for the check as the parser asks
// for them, and the viewer's parse gets the same texts: one
// too large, or one sheet too many (a sheet that imports itself), refuses
// the page; a missing one leaves the page without it.
TEST_F(HelpViewerTest, RefusesPagesWhoseStyleSheetsArePastTheLimits)
{
    // 6000 rules of 12 bytes make 72,000 bytes, too much for one sheet. The sheet below asks for
    // itself at each reading, so the number of sheets grows until the check stops it.
    writeFile("Help/en/huge.css", repeated("p{color:red}", 6000));
    writeFile("Help/en/self.css", "@import url(self.css); p{color:red}");
    // The parser applies a linked sheet as it builds the page: a rule that
    // tries every chain of ancestors is counted there too.
    writeFile("Help/en/rules.css", "span" + repeated(" div", 12) + "{color:red}");
    const struct
    {
        const char* sheet;
        PageCheck expected;
    } cases[] = {
        {"huge.css", PageCheck::TooManySheets}, {"self.css", PageCheck::TooManySheets},
        {"missing.css", PageCheck::Accepted},   {"../../../../etc/passwd", PageCheck::Accepted},
        {"style.css", PageCheck::Accepted},     {"rules.css", PageCheck::TooMuchLayout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        // With html and body the page is MaxDepth - 2 levels deep. That is within the depth limit,
        // so the verdict depends on the sheet, yet deep enough for the rule in rules.css to pass
        // the work limit.
        writeFile("Help/en/linked.htm", std::string("<link rel=\"stylesheet\" href=\"") + c.sheet +
                                            "\">" + nested(page_limits::MaxDepth - 4));
        EXPECT_EQ(openPage("./Help/en/linked.htm", -1, 0), c.expected);
        EXPECT_EQ(viewer->hasDocument(), c.expected == PageCheck::Accepted);
    }
}

// Needs no fixture: references are resolved as text, whether or not the files exist.
TEST(HelpPageReference, ResolvesInsideTheWorkingFolderOnly)
{
    struct Case
    {
        const char* folder;
        const char* reference;
        const char* resolved; // null: refused
    };
    // Parts are joined to the folder one by one, and ".." removes the last. From Help/en/,
    // "../../x.htm" removes en and Help and leaves x.htm; a third ".." finds nothing to remove and
    // is refused. A query or fragment is cut off, and a reference with nothing left is refused. A
    // leading slash starts at the working folder. A drive letter is an ordinary name below a
    // folder but is refused at the start of the path, as are backslashes and control characters
    // anywhere.
    const Case cases[] = {
        {"Help/en/", "page.htm", "Help/en/page.htm"},
        {"./Help/en/", "sub/page.htm#part", "Help/en/sub/page.htm"},
        {"Help/en/mainmenu/model/", "../index.htm", "Help/en/mainmenu/index.htm"},
        {"Help/en/", "./img/./a.png?x=1", "Help/en/img/a.png"},
        {"Help/en/", "/Img/logo.png", "Img/logo.png"},
        {"Help/en/", "../../x.htm", "x.htm"},
        {"Help/en/", "../../../x.htm", nullptr},
        {"Help/en/", "/../x.htm", nullptr},
        {"Help/en/", "C:/Windows/x.htm", "Help/en/C:/Windows/x.htm"},
        {"", "C:/Windows/x.htm", nullptr},
        {"Help/en/", "a\\..\\..\\x.htm", nullptr},
        {"Help/en/", "bad\x01name.htm", nullptr},
        {"Help/en/", "#top", nullptr},
        {"Help/en/", "", nullptr},
        {"Help/en/", "..", "Help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // A marker, to show that a refused reference leaves the caller's string as it was.
        String out("unchanged");
        const int result = resolvePageReference(c.folder, c.reference, &out);
        if (c.resolved) {
            EXPECT_EQ(result, 0);
            EXPECT_STREQ(out.c_str(), c.resolved);
        } else {
            EXPECT_NE(result, 0);
            EXPECT_STREQ(out.c_str(), "unchanged");
        }
    }
}

TEST_F(HelpViewerTest, SelectsVisibleLinksThenScrolls)
{
    ASSERT_EQ(openPage(SecondPage, -1, 0), PageCheck::Accepted);
    drawAt(480, 200);
    ASSERT_EQ(viewer->linkCount(), 9);
    // Link extents are in document coordinates, and the scroll is 0 or negative, so its negation
    // is the top of the window. With a target of -40 and a client height of 200 the window runs
    // from 40 to 240, and a link must start below 40 and end above 238.
    const auto wholyVisible = [&](int link) {
        int32_t top = 0;
        int32_t bottom = 0;
        EXPECT_TRUE(viewer->linkExtent(link, &top, &bottom));
        return top > -viewer->targetScroll() &&
               bottom + 2 < viewer->clientHeight() - viewer->targetScroll();
    };
    int visible = 0;
    // Counts the links visible from the top of the page without assuming how many the fonts leave
    // room for.
    while (visible < viewer->linkCount() && wholyVisible(visible))
        ++visible;
    // At least two are needed, so that the loop below moves from one link to another and not just
    // onto the first.
    ASSERT_GE(visible, 2);

    for (int link = 0; link < visible; ++link) {
        // The sign gives the direction and the size gives the lines to scroll when there is no
        // link to go to. While a visible link remains, the selection moves and the page stays.
        viewer->moveSelection(2);
        EXPECT_EQ(viewer->selectedLink(), link);
        EXPECT_EQ(viewer->targetScroll(), 0);
    }
    // No further link in the window: the page scrolls by two lines.
    viewer->moveSelection(2);
    EXPECT_EQ(viewer->targetScroll(), -2 * viewer->get_default_font_size());
    // Going back selects the previous visible link without scrolling.
    const int32_t scrolled = viewer->targetScroll();
    viewer->moveSelection(-2);
    EXPECT_LT(viewer->selectedLink(), visible);
    EXPECT_EQ(viewer->targetScroll(), scrolled);
}

// Both files hold the same three words, one with spaces and one with line breaks. Comparing the
// two heights cancels the page's margins and leaves the two extra lines.
TEST_F(HelpViewerTest, TextPageKeepsItsLineBreaks)
{
    writeFile("Help/en/one.txt", "alpha beta gamma");
    writeFile("Help/en/three.txt", "alpha\nbeta\ngamma");
    ASSERT_EQ(openPage("./Help/en/one.txt", -1, 0), PageCheck::Accepted);
    drawAt(480, 200);
    const int32_t oneLine = viewer->documentHeight();
    ASSERT_EQ(openPage("./Help/en/three.txt", -1, 0), PageCheck::Accepted);
    EXPECT_EQ(viewer->docKind(), HelpViewer::DocText);
    drawAt(480, 200);
    const int32_t line = viewer->get_default_font_size();
    EXPECT_GE(viewer->documentHeight() - oneLine, 2 * line) << "one line per line of the file";
}

TEST_F(HelpViewerTest, ScrollStaysWithinThePage)
{
    ASSERT_EQ(openPage("./Help/en/notes.txt", -1, 0), PageCheck::Accepted);
    EXPECT_EQ(viewer->docKind(), HelpViewer::DocText);
    EXPECT_EQ(viewer->linkCount(), 0);
    drawAt(480, 200);
    const int32_t line = viewer->get_default_font_size();
    // The lowest scroll position: the client height less the document height, negative when the
    // page is longer than the window.
    const int32_t bottom = viewer->clientHeight() - viewer->documentHeight();
    // Leaves room for the two-line steps below, which would otherwise be cut short at the end of
    // the page.
    ASSERT_LT(bottom, -4 * line); // 40 lines do not fit

    // At the top already, so the target stays at 0 instead of turning positive.
    viewer->moveSelection(-2);
    EXPECT_EQ(viewer->targetScroll(), 0);
    viewer->moveSelection(2);
    EXPECT_EQ(viewer->targetScroll(), -2 * line);

    // The shown position follows: (elapsed x distance) / 64 per draw.
    drawAt(480, 200, 20);
    // With a line of 16 px, for example, the distance is 32 px and the draw moves 20 x 32 / 64 =
    // 10 px, to -10.
    EXPECT_EQ(viewer->shownScroll(), -(20 * 2 * line) / 64);
    // A short step moves by one pixel.
    viewer->setTargetScroll(viewer->shownScroll() - 3);
    const int32_t before = viewer->shownScroll();
    drawAt(480, 200, 20);
    // 20 x 3 / 64 is 0 in whole numbers, so the step has a minimum of one pixel. Without it the
    // last few pixels would never be covered and the scroll would not reach its target.
    EXPECT_EQ(viewer->shownScroll(), before - 1);

    // Two hundred lines of steps against a page of 40: the target must stop at the end of the
    // page, and the same number of steps back must stop at 0.
    for (int i = 0; i < 100; ++i)
        viewer->moveSelection(2);
    EXPECT_EQ(viewer->targetScroll(), bottom);
    settle(480, 200);
    EXPECT_EQ(viewer->shownScroll(), bottom);
    for (int i = 0; i < 100; ++i)
        viewer->moveSelection(-2);
    EXPECT_EQ(viewer->targetScroll(), 0);
}

TEST_F(HelpViewerTest, ShortPageCanBePlacedAtTheBottom)
{
    writeFile("Help/en/short.htm", "<html><body><p>Short.</p></body></html>");
    ASSERT_EQ(openPage("./Help/en/short.htm", -1, 0), PageCheck::Accepted);
    drawAt(480, 400);
    // Positive here, as the page is shorter than the window: 50 px of text in 400 px would give
    // 350, the offset that puts its last line at the bottom edge.
    const int32_t bottom = viewer->clientHeight() - viewer->documentHeight();
    ASSERT_GT(bottom, 0);
    viewer->setTargetScroll(bottom); // the form's "end of page" key
    // The page has no link to keep in view, so this must leave the target where the line before
    // put it.
    viewer->keepSelectionVisible();
    settle(480, 400);
    EXPECT_EQ(viewer->shownScroll(), bottom);
    viewer->setTargetScroll(0);
    settle(480, 400);
    EXPECT_EQ(viewer->shownScroll(), 0);
}

TEST_F(HelpViewerTest, FollowsLinksAndGoesBack)
{
    ASSERT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
    drawAt(480, 400);
    viewer->moveSelection(2);
    ASSERT_EQ(viewer->selectedLink(), 0);
    // Kept so that going back can be checked to restore the position along with the page and the
    // selection.
    const int32_t scrollOnIndex = viewer->shownScroll();

    // Starts opening the target and returns. The new folder, file name and selection are read
    // after the wait for its check.
    viewer->followLink();
    waitForPage(*viewer);
    EXPECT_STREQ(viewer->folder().c_str(), "Help/en/sub/");
    EXPECT_STREQ(viewer->fileName().c_str(), "page2.htm");
    EXPECT_EQ(viewer->selectedLink(), 1); // data-i="1"
    ASSERT_EQ(viewer->historyCount(), 1);
    // The history stores the tidied path, without the "./" the page was opened with.
    EXPECT_STREQ(viewer->historyPath(0), "Help/en/index.htm");

    // Takes the newest entry off the history and opens it with the link that was selected there.
    // The scroll position shows at the next draw, which is why the test draws before comparing it.
    EXPECT_TRUE(viewer->back());
    waitForPage(*viewer);
    EXPECT_STREQ(viewer->fileName().c_str(), "index.htm");
    EXPECT_EQ(viewer->selectedLink(), 0);
    EXPECT_EQ(viewer->historyCount(), 0);
    drawAt(480, 400);
    EXPECT_EQ(viewer->shownScroll(), scrollOnIndex);
    // With an empty history there is nowhere to go, which the caller learns from the false result.
    EXPECT_FALSE(viewer->back());
}

TEST_F(HelpViewerTest, HistoryKeepsTheLastFivePages)
{
    // Opened with link 0 selected, so that there is a link to follow in the first round. Each page
    // reached must again have a selection, which the loop asserts.
    ASSERT_EQ(openPage(SecondPage, 0, 0), PageCheck::Accepted);
    for (int i = 0; i < 6; ++i) {
        drawAt(480, 400);
        ASSERT_GE(viewer->selectedLink(), 0);
        viewer->followLink();
        waitForPage(*viewer);
    }
    // Six links were followed and five entries are kept, so the oldest has been dropped. Five
    // steps back succeed and the sixth fails.
    EXPECT_EQ(viewer->historyCount(), HelpViewer::HistoryLimit);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(viewer->back());
        waitForPage(*viewer);
    }
    EXPECT_FALSE(viewer->back());
}

TEST_F(HelpViewerTest, LinkIndexPutsTheLinkAtMidHeight)
{
    ASSERT_EQ(openPage(SecondPage, 3, 0), PageCheck::Accepted);
    EXPECT_EQ(viewer->selectedLink(), 3);
    drawAt(480, 200);
    int32_t top = 0;
    int32_t bottom = 0;
    ASSERT_TRUE(viewer->linkExtent(3, &top, &bottom));
    // Half of the 200 px client. A link at 340 in the document, for example, is shown with a
    // scroll of 100 - 340 = -240.
    EXPECT_EQ(top + viewer->shownScroll(), 100);
    // The position is set at once and not approached by the animation, so target and shown
    // position agree after a single draw.
    EXPECT_EQ(viewer->targetScroll(), viewer->shownScroll());
}

TEST_F(HelpViewerTest, RefusesLinksLeavingTheWorkingFolder)
{
    ASSERT_EQ(openPage(IndexPage, 1, 0), PageCheck::Accepted);
    // From Help/en/ two of the four ".." already reach the working folder, so the third would
    // leave it.
    ASSERT_STREQ(viewer->linkTarget(1), "../../../../outside.htm");
    drawAt(480, 400);
    viewer->followLink();
    waitForPage(*viewer);
    // A link that cannot be resolved changes nothing: the page stays open and no history entry is
    // made. This differs from a link to a missing file, which replaces the page by an error.
    EXPECT_STREQ(viewer->fileName().c_str(), "index.htm");
    EXPECT_EQ(viewer->historyCount(), 0);
    EXPECT_TRUE(viewer->hasDocument());

    // The parse gets only the style sheets the check read (confined the
    // same way, RefusesPagesWhoseStyleSheetsArePastTheLimits), in order.
    std::string text = "kept";
    std::string baseUrl;
    viewer->import_css(text, "../../../../etc/passwd", baseUrl);
    EXPECT_EQ(text, "kept");
    // Even a sheet that does exist is not fetched from the folder by this call, and the text
    // passed in stays as it was.
    viewer->import_css(text, "style.css", baseUrl);
    EXPECT_EQ(text, "kept");
}

TEST_F(HelpViewerTest, SurvivesBrokenPagesAndMissingTargets)
{
    ASSERT_EQ(openPage("./Help/en/broken.htm", -1, 0), PageCheck::Accepted);
    for (int i = 0; i < 3; ++i)
        drawAt(480, 300);
    // More steps than the page is likely to need, so that the selection and the scroll are also
    // pushed against its end.
    for (int i = 0; i < 10; ++i)
        viewer->moveSelection(2);
    viewer->followLink(); // an anchor without target or with an empty one
    waitForPage(*viewer);
    drawAt(480, 300);

    writeFile("Help/en/dead.htm", "<a href=\"gone.htm\">gone</a>");
    ASSERT_EQ(openPage("./Help/en/dead.htm", 0, 0), PageCheck::Accepted);
    drawAt(480, 300);
    viewer->followLink();
    waitForPage(*viewer);
    // The target resolves inside the working folder but has no file, so the step is taken: the
    // document is gone, folder() holds the full path, and back() has an entry to return to.
    EXPECT_FALSE(viewer->hasDocument());
    EXPECT_STREQ(viewer->folder().c_str(), "Help/en/gone.htm");
    drawAt(480, 300);
    EXPECT_TRUE(viewer->back());
    waitForPage(*viewer);
    EXPECT_TRUE(viewer->hasDocument());

    // A file of no bytes is an accepted page, and drawing it must work as well.
    writeFile("Help/en/empty.htm", "");
    EXPECT_EQ(openPage("./Help/en/empty.htm", -1, 0), PageCheck::Accepted);
    drawAt(480, 300);
}

TEST_F(HelpViewerTest, ChoosesFontsBySizeAndWeight)
{
    // The heights are taken from the fonts and not written as numbers, so the cases below follow
    // the fonts in use.
    const int normal = fontHeight(fontForRole(0));
    const int bold = fontHeight(fontForRole(1));
    const int largerBold = fontHeight(fontForRole(2));
    const int large = fontHeight(fontForRole(4));
    struct Case
    {
        int size;
        int weight;
        int role;
        // Not always the height of the chosen role's own font: at size 1, role 3 is chosen, but
        // the height reported is that of the normal or the bold font.
        int metricsHeight;
    };
    // From the large font's height upwards role 4 is taken whatever the weight. Below it the
    // weight decides, and sizes under the normal fonts take role 3. The conditions cover fonts of
    // equal height: with a large font of 24, a larger bold of 20 gives role 2, while one of 24
    // already falls under role 4.
    const Case cases[] = {
        {large, 400, 4, large},
        {large + 5, 700, 4, large},
        {largerBold, 700, largerBold >= large ? 4 : 2, largerBold >= large ? large : largerBold},
        {bold, 700, bold >= largerBold ? 2 : 1, bold >= largerBold ? largerBold : bold},
        {1, 700, 3, bold},
        {normal, 400, normal >= large ? 4 : 0, normal >= large ? large : normal},
        {1, 400, 3, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.weight);
        litehtml::font_metrics metrics;
        const litehtml::uint_ptr font =
            viewer->create_font("", c.size, c.weight, litehtml::fontStyleNormal, 0, &metrics);
        EXPECT_EQ(font, static_cast<litehtml::uint_ptr>(fontForRole(c.role)));
        EXPECT_EQ(metrics.height, c.metricsHeight);
    }
    // Without a place for the metrics no font is made and the result is -1. Text measured with
    // that handle has the width 0.
    EXPECT_EQ(viewer->create_font("", 20, 400, litehtml::fontStyleNormal, 0, nullptr),
              static_cast<litehtml::uint_ptr>(-1));
    EXPECT_EQ(viewer->text_width("abc", static_cast<litehtml::uint_ptr>(-1)), 0);
    EXPECT_EQ(viewer->text_width("abc", 0), textWidth(0, "abc"));
    EXPECT_EQ(viewer->pt_to_px(11), 16);
    EXPECT_EQ(viewer->get_default_font_size(), normal);
}

TEST_F(HelpViewerTest, TransformsLetterCase)
{
    struct Case
    {
        litehtml::text_transform kind;
        const char* in;
        const char* out;
    };
    // Covers Latin-1 and Latin Extended-A. Capitalize changes the whole text, as uppercase does.
    // In Extended-A the capital has the even code in some stretches (U+0100 for U+0101) and the
    // odd one in others (U+0141 for U+0142), so letters from both are listed. The signs ÷ and ×
    // lie among the letters and must stay, as must ß, ÿ, ı, ſ and İ. The lone byte at the end
    // starts a character that never finishes and is passed through.
    const Case cases[] = {
        {litehtml::text_transform_uppercase, "abc xyz 09", "ABC XYZ 09"},
        {litehtml::text_transform_capitalize, "élan", "ÉLAN"},
        {litehtml::text_transform_uppercase, "äöüß÷ÿ", "ÄÖÜß÷ÿ"},
        {litehtml::text_transform_uppercase, "āčęıĳłňŵžſ", "ĀČĘıĳŁŇŴŽſ"},
        {litehtml::text_transform_lowercase, "ABC ÀÖØÞ×", "abc àöøþ×"},
        {litehtml::text_transform_lowercase, "ĀČĘİĲŁŇŴŽ", "āčęİĲłňŵž"},
        {litehtml::text_transform_uppercase, "€ ω \xC3", "€ ω \xC3"},
        {litehtml::text_transform_none, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        viewer->transform_text(text, c.kind);
        EXPECT_EQ(text, c.out);
    }
}

TEST_F(HelpViewerTest, ImageCacheKeepsThreeRecentImagesDecoded)
{
    std::string page;
    // Copies of one picture under three names, so that the files have the same size and differ by
    // path alone.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        writeFile(std::string("Help/en/") + name, readFile("Help/en/picture.png"));
        page += std::string("<img src=") + name + ">";
    }
    writeFile("Help/en/pictures.htm", page + "<img src=picture.png><img src=missing.png>");
    ASSERT_EQ(openPage("./Help/en/pictures.htm"), PageCheck::Accepted);
    // Taken before the cache exists. The inner scope destroys the cache, and the last check
    // compares again to show that its memory has been returned.
    const uint64_t usedBefore = heapUsedSize(firmwarePool());
    {
        ImageCache cache;
        cache.setChecker(&viewer->checker());
        const char* names[] = {"Help/en/picture.png", "Help/en/a.png", "Help/en/b.png",
                               "Help/en/c.png", "Help/en/missing.png"};
        for (const char* name : names) {
            // A copy of the check's record with another path, which also lets missing.png be
            // registered although the page's check found no such file.
            PagePicture picture = *viewer->checker().picture("picture.png");
            picture.path = name;
            cache.registerImage(picture);
        }
        cache.registerImage(*viewer->checker().picture("a.png"));
        cache.registerImage(PagePicture{});
        // The five names are entered once each: registering a.png a second time and registering an
        // empty picture add nothing.
        ASSERT_EQ(cache.count(), 5);

        // At the picture's own size, which the check counted.
        const int width = viewer->checker().picture("picture.png")->decodedWidth;
        const int height = viewer->checker().picture("picture.png")->decodedHeight;
        // A registered picture that cannot be decoded and a name never registered both give false.
        EXPECT_FALSE(cache.drawImage(screen, "Help/en/missing.png", 0, 0, width, height));
        EXPECT_FALSE(cache.drawImage(screen, "Help/en/unknown.png", 0, 0, width, height));
        EXPECT_TRUE(cache.drawImage(screen, "Help/en/picture.png", 0, 0, width, height));
        EXPECT_EQ(cache.recent(0), cache.find("Help/en/picture.png"));

        for (const char* name : names)
            cache.drawImage(screen, name, 0, 0, width, height);
        // Drawn in the order picture, a, b, c, the recent list ends as c, b, a, and the first
        // picture has been pushed out. The failed draw of missing.png at the end takes no place in
        // it.
        EXPECT_EQ(cache.recent(0), cache.find("Help/en/c.png"));
        EXPECT_EQ(cache.recent(2), cache.find("Help/en/a.png"));
        const ImageCache::Entry* dropped = cache.find("Help/en/picture.png");
        // Pushed out of the recent list, the entry keeps its pixels for now and starts to age.
        EXPECT_EQ(dropped->age(), ImageCache::AgeFresh);

        // Touching the second recent entry swaps it with the first.
        cache.touch(cache.find("Help/en/b.png"));
        EXPECT_EQ(cache.recent(0), cache.find("Help/en/b.png"));
        EXPECT_EQ(cache.recent(1), cache.find("Help/en/c.png"));

        // An entry outside the recent list goes from fresh to aging at the first call and loses
        // its pixels at the second. Entries in the list do not age.
        cache.age();
        EXPECT_EQ(dropped->age(), ImageCache::AgeAging);
        EXPECT_NE(dropped->image.pixels(), nullptr);
        cache.age();
        EXPECT_EQ(dropped->age(), ImageCache::AgeNone);
        EXPECT_EQ(dropped->image.pixels(), nullptr);
        EXPECT_EQ(cache.find("Help/en/a.png")->age(), ImageCache::AgeRecent);
        EXPECT_NE(cache.find("Help/en/a.png")->image.pixels(), nullptr);
        const int decodes = cache.decodeCount();

        // Drawn again, it is decoded again, and drawn at another size from a
        // copy scaled once for that size.
        EXPECT_TRUE(cache.drawImage(screen, "Help/en/picture.png", 0, 0, 20, 10));
        EXPECT_TRUE(cache.drawImage(screen, "Help/en/picture.png", 0, 0, 20, 10));
        // Two draws at 20 x 10 cost one decode and one scaling; the second uses the copy the first
        // has made.
        EXPECT_EQ(cache.decodeCount(), decodes + 1);
        EXPECT_EQ(cache.scaleCount(), 1);
        EXPECT_EQ(cache.recent(0), dropped);
        EXPECT_NE(dropped->copy(20, 10), nullptr);
        // An empty size and one of 4096 x 4096, over 16 million pixels, are both turned down,
        // although the picture itself is decoded.
        EXPECT_FALSE(cache.drawImage(screen, "Help/en/picture.png", 0, 0, 0, 10));
        EXPECT_FALSE(cache.drawImage(screen, "Help/en/picture.png", 0, 0, 4096, 4096));
    }
    EXPECT_EQ(heapUsedSize(firmwarePool()), usedBefore);
}

TEST_F(HelpViewerTest, PageMatchesGoldenImage)
{
    ASSERT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
    drawAt(480, 480); // decodes the picture and lays the page out again
    viewer->moveSelection(2);
    // Removes what the first draw left on the screen, so that the image compared comes from a
    // single frame.
    clearScreen();
    drawAt(480, 480);
    display->present();
    EXPECT_TRUE(matchesGoldenScreen("help_viewer_page"));

    // The end of the page, in a client area inset into the screen.
    Canvas client(&screen);
    // A narrower client than before, so the page is laid out again. The draw has to come before
    // the next line, which reads the new client and document heights.
    client.setRect(20, 40, 440, 400);
    viewer->draw(client, 20);
    viewer->setTargetScroll(viewer->clientHeight() - viewer->documentHeight());
    // The same loop as settle(), which cannot be used here because it draws into a canvas of its
    // own at the top-left corner.
    for (int i = 0; i < 50 && viewer->shownScroll() != viewer->targetScroll(); ++i)
        viewer->draw(client, 1000);
    // The frames of the scroll animation have drawn over each other, so the end position is drawn
    // once more on a cleared screen.
    clearScreen();
    viewer->draw(client, 20);
    display->present();
    EXPECT_TRUE(matchesGoldenScreen("help_viewer_page_end"));
}

} // namespace
