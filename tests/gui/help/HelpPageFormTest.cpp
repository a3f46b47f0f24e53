/*
 * Drives the help page form through the firmware loop on a virtual clock and looks at it from the
 * outside: the viewer's state, the screen's pixels, the toast and the redraw count. Pushing a
 * form, or openHelpPage when it finds a page, returns after that form has closed, so a test first
 * queues its keys and probes by virtual time and then opens the form. Probes run while the form is
 * up and copy what they see into locals, which are compared afterwards. A queued key has to close
 * the form, or the call would not come back.
 */
#include "gui/help/HelpPageForm.h"
#include "HelpFixtures.h"
#include "support/FreshGraphicsHeap.h"

#include "../../support/GoldenImage.h"
#include "../../support/TempWorkDir.h"
#include "../LoopHarness.h"
#include "graphics/FontEngine.h"
#include "graphics/ImageFileCache.h"
#include "gui/Keys.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/HelpPageOpener.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int ServoAssignmentPage = 62; // mainmenu/model/servoasg.htm
constexpr const char* ServoAssignmentPath = "mainmenu/model/servoasg.htm";

// The help fixtures in ./Help/en of a fresh working folder, a display, and
// the firmware loop on a virtual clock; English selected.
class HelpPageFormTest : public TempWorkDir
{
protected:
    // The working folder comes first because the firmware starts in it. The harness comes after
    // the display, since its loop draws there, and the forms are registered before a test opens
    // one.
    void SetUp() override
    {
        TempWorkDir::SetUp();
        display = startHelpFirmware(workDir());
        // The toast is global and outlasts a test, so both its text and its end time are cleared.
        // A toast left by an earlier test would break the checks for an empty one.
        setToastText(nullptr, 0);
        toastEndMs = 0;
        setLanguage("en");
        harness = std::make_unique<LoopHarness>();
        registerDialogForms(); // the help page and busy screen open by their keys
    }
    // Releases in the reverse order of SetUp: the forms and the loop go before the display they
    // draw on, and the working folder goes last. The language is global too and is put back for
    // the tests that follow.
    void TearDown() override
    {
        harness.reset();
        display.reset();
        setLanguage("en");
        TempWorkDir::TearDown();
    }

    static void setLanguage(const char* code)
    {
        // For a code shorter than the field, strncpy fills the rest of the count with zeros, so
        // nothing of a longer code set earlier stays behind.
        std::strncpy(appConfig().languageCode, code, sizeof appConfig().languageCode - 1);
    }
    // Puts the title into the caption and the body of the same page path in the language's folder,
    // so a test can tell by the caption which language's file was opened.
    void writePage(const std::string& language, const std::string& title)
    {
        writeFile("Help/" + language + "/" + ServoAssignmentPath, "<html><head><title>" + title +
                                                                      "</title></head><body><p>" +
                                                                      title + "</p></body></html>");
    }

    ScreenManager& manager() { return harness->manager; }
    // Null when no form is open or the top one is of another type. The probes use it unchecked, so
    // they must be timed to run while the help page is up.
    HelpPageForm* top() { return dynamic_cast<HelpPageForm*>(manager().topForm()); }

    // Presses a key for 100 ms at `timeMs`.
    void press(uint32_t key, int64_t timeMs) { harness->holdKey(key, timeMs, timeMs + 100); }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

// No closing key is queued here: for an index without a page openHelpPage has to return by itself,
// with no form pushed, nothing redrawn and no toast set.
TEST_F(HelpPageFormTest, IndicesWithoutPageDoNothing)
{
    for (int index : {0, 39, 42, 92, 255}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(helpPagePath(index), nullptr);
        openHelpPage(index);
        EXPECT_EQ(manager().redrawCount(), 0u);
        EXPECT_TRUE(toastText.isEmpty());
    }
    // Known indices give a path relative to the language's folder. 91 is the direct neighbour of
    // 92, refused above.
    EXPECT_STREQ(helpPagePath(1), "mainmenu/advprops/wlessmod.htm");
    EXPECT_STREQ(helpPagePath(34), "index.htm");
    EXPECT_STREQ(helpPagePath(91), "mainmenu/finetun/vtailmix.htm");
}

TEST_F(HelpPageFormTest, OpensThePageOfTheLanguageElseTheEnglishOne)
{
    struct Case
    {
        const char* language;
        bool translated;
        const char* caption;
        // The viewer's folder once the page is open: relative to the working folder, without a
        // leading "./" and with the closing slash.
        const char* folder;
    };
    const Case cases[] = {
        {"de", true, "Servos", "Help/de/mainmenu/model/"},
        {"fr", false, "Servo assignment", "Help/en/mainmenu/model/"},
        {"en", false, "Servo assignment", "Help/en/mainmenu/model/"},
        // Not one of the transmitter's languages: its folder is never used.
        {"xx", false, "Servo assignment", "Help/en/mainmenu/model/"},
    };
    // French gets no file, so it has to fall back to English. The "xx" page does exist, which
    // proves that its folder is passed over and not merely found empty.
    writePage("en", "Servo assignment");
    writePage("de", "Servos");
    writePage("xx", "Unknown language");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        std::string caption;
        std::string folder;
        bool busyShown = false;
        harness->at(100, [&] {
            busyShown = manager().redrawCount() >= 2; // the busy sign, then the page
            caption = top()->viewer().caption().c_str();
            folder = top()->viewer().folder().c_str();
        });
        // Queued before the page is opened, because openHelpPage runs the loop until this key
        // closes the form. The probe at 100 ms therefore sees the page still open.
        press(KEY_5, 200);
        const int64_t start = harness->clock.now;
        openHelpPage(ServoAssignmentPage);
        EXPECT_TRUE(busyShown);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(folder, c.folder);
        EXPECT_LT(harness->clock.now - start, 1000);
        EXPECT_EQ(manager().formCount(), 0);
        // The old harness is destroyed before the new one is built. A fresh manager and clock let
        // the redraw count and the fixed times of 100 and 200 ms hold for the next case.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
    }
}

// Neither a German nor an English file exists for this index, so no form may stay open. The toast
// names the path without its language folder.
TEST_F(HelpPageFormTest, MissingPageShowsTheErrorToast)
{
    setLanguage("de");
    openHelpPage(ServoAssignmentPage);
    EXPECT_EQ(manager().formCount(), 0);
    EXPECT_STREQ(toastText.c_str(), "Error opening file\nmainmenu/model/servoasg.htm");
    // Compared exactly: the toast lasts 3000 ms from the moment it is set, and the clock must not
    // have moved since then.
    EXPECT_EQ(toastEndMs - hostClockMs(), 3000);
}

// A form built with a null path shows the index page, while its own path() stays null. The folder
// and file name are therefore read from the viewer.
TEST_F(HelpPageFormTest, FormWithoutPathOpensTheIndexPage)
{
    setLanguage("de");
    harness->at(100, [&] {
        EXPECT_STREQ(top()->viewer().folder().c_str(), "Help/en/");
        EXPECT_STREQ(top()->viewer().fileName().c_str(), "index.htm");
        EXPECT_EQ(top()->path(), nullptr);
    });
    press(KEY_ESC, 200);
    manager().pushForm(std::make_unique<HelpPageForm>(nullptr), true);
    EXPECT_LT(harness->clock.now, 1000);
}

TEST_F(HelpPageFormTest, F1ScrollsToTheEndAndF2BackToTheTop)
{
    struct Case
    {
        const char* path;
        bool longPage;
    };
    writeFile("Help/en/short.htm", "<html><body><p>One line.</p></body></html>");
    for (const Case& c :
         {Case{"./Help/en/sub/page2.htm", true}, Case{"./Help/en/short.htm", false}}) {
        SCOPED_TRACE(c.path);
        // The scroll results start at 1, a value the checks do not accept for a page at the top,
        // so a probe that never ran cannot pass for one.
        int32_t endTarget = 1;
        int32_t endShown = 1;
        int32_t expectedEnd = 0;
        int32_t topTarget = 1;
        int32_t topShown = 1;
        uint32_t thumbPixel = 0;
        // The scroll is animated. More than a second lies between the key and its probe, so that
        // the shown position has reached the target by then.
        press(KEY_1, 200);
        harness->at(1500, [&] {
            HelpViewer& viewer = top()->viewer();
            endTarget = viewer.targetScroll();
            endShown = viewer.shownScroll();
            // Scroll offsets count from 0 at the top and go negative downwards. A 1000 px document
            // in the 415 px client would end at 415 - 1000 = -585; a page shorter than the client
            // gives a positive value and moves down to the bottom edge.
            expectedEnd = viewer.clientHeight() - viewer.documentHeight();
            // The thumb at the bottom of the 4 px bar at the right of the
            // content (margin 10, 460 x 415).
            const uint8_t* p = display->backBuffer() + 410 * DisplayDriver::Stride + 467 * 3;
            // Three bytes per pixel, lowest colour byte first, joined into the same 24 bits as the
            // masked theme colour below.
            thumbPixel = p[0] | (p[1] << 8) | (p[2] << 16);
        });
        press(KEY_2, 1600);
        harness->at(3000, [&] {
            topTarget = top()->viewer().targetScroll();
            topShown = top()->viewer().shownScroll();
        });
        press(KEY_5, 3100);
        manager().pushForm(std::make_unique<HelpPageForm>(c.path), true);

        EXPECT_EQ(endTarget, expectedEnd);
        EXPECT_EQ(endShown, expectedEnd);
        EXPECT_EQ(expectedEnd < 0, c.longPage);
        // The focus colour at this spot is the scroll thumb, so it must be there for the long page
        // and absent for the page that fits.
        EXPECT_EQ(thumbPixel == (themeColor(ColourFocus) & 0xFFFFFF), c.longPage);
        EXPECT_EQ(topTarget, 0);
        EXPECT_EQ(topShown, 0);
        harness.reset();
        harness = std::make_unique<LoopHarness>();
    }
}

TEST_F(HelpPageFormTest, FollowsLinksAndGoesBackThroughTheHistory)
{
    // Six links in a row from page two to itself, then six Esc: five pages
    // back and the sixth Esc closes the form.
    int64_t t = 200;
    std::vector<int> historyAfterFollow;
    // Each round takes 400 ms: select at t, follow at t + 200, and look at t + 390, just before
    // the next round. The first starts at 200 and the last at 2200, which leaves t at 2600.
    for (int link = 0; link < 6; ++link, t += 400) {
        press(KEY_UP, t);
        press(KEY_ENTER, t + 200);
        harness->at(t + 390, [&] { historyAfterFollow.push_back(top()->viewer().historyCount()); });
    }
    std::vector<int> formsAfterEsc;
    for (int back = 0; back < 6; ++back, t += 200) {
        press(KEY_ESC, t);
        harness->at(t + 190, [&] { formsAfterEsc.push_back(manager().formCount()); });
    }
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/sub/page2.htm"), true);

    // The history holds five pages, so the sixth link drops the oldest entry and the count stays
    // at 5.
    EXPECT_EQ(historyAfterFollow, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    // The sixth Esc closed the form before its check ran.
    EXPECT_EQ(formsAfterEsc, (std::vector<int>{1, 1, 1, 1, 1}));
    // The Esc keys fall at 2600 to 3600 and t ends at 3800, so the form must close between 3600
    // and 3800, on the sixth key and not before.
    EXPECT_GE(harness->clock.now, t - 200);
    EXPECT_LT(harness->clock.now, t);
}

// A link to a missing file still counts as a step: the viewer has no document then, and Esc goes
// back to the page with the link instead of closing the form.
TEST_F(HelpPageFormTest, EscOnAFailedLinkReturnsToThePreviousPage)
{
    writeFile("Help/en/links.htm",
              "<html><body><p><a href=\"gone.htm\">gone</a></p></body></html>");
    // Starts at -2 because -1 is the viewer's own value for no selection. The flag below likewise
    // starts as the opposite of what is expected.
    int selected = -2;
    bool pageAfterFollow = true;
    std::string fileAfterBack;
    press(KEY_UP, 400);
    harness->at(590, [&] { selected = top()->viewer().selectedLink(); });
    press(KEY_ENTER, 600);
    harness->at(790, [&] { pageAfterFollow = top()->viewer().hasDocument(); });
    press(KEY_ESC, 800);
    harness->at(990, [&] { fileAfterBack = top()->viewer().fileName().c_str(); });
    press(KEY_5, 1000);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/links.htm"), true);

    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(pageAfterFollow);
    EXPECT_EQ(fileAfterBack, "links.htm");
}

TEST_F(HelpPageFormTest, UnreadablePageShowsTheErrorAndThePath)
{
    int inked = 0;
    harness->at(100, [&] {
        EXPECT_FALSE(top()->viewer().hasDocument());
        // Text 318 and the path at (10, 20) of the content, below the margin.
        const uint32_t ink = themeColor(ColourForeground) & 0xFFFFFF;
        // The two text lines start at 10 + 20 = 30 down and 10 + 10 = 20 across. Their height is
        // the bold font's line plus the normal font's, taken from the fonts so that the area
        // follows them.
        const int line = fontHeight(fontForRole(1));
        for (int y = 30; y < 30 + line + fontHeight(fontForRole(0)); ++y)
            for (int x = 20; x < 300; ++x) {
                const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
                inked += uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) == ink;
            }
    });
    press(KEY_ESC, 200);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/nothere.htm"), true);
    EXPECT_GT(inked, 0);
    EXPECT_LT(harness->clock.now, 1000);
}

// A page the viewer refuses shows the error, the path and why: here one the
// parser's tree makes too deep, one the parser fails on, and one whose
// layout is out of time.
TEST_F(HelpPageFormTest, RefusedPageShowsWhy)
{
    // Ten thousand open tags of five bytes make 50,000 bytes, few enough that the page is refused
    // for its depth and not for its size.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<div>";
    writeFile("Help/en/deep.htm", deep);
    harness->at(100, [&] {
        EXPECT_EQ(top()->viewer().pageCheck(), PageCheck::TooDeep);
        EXPECT_TRUE(matchesGoldenScreen("help_page_refused"));
    });
    press(KEY_ESC, 200);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/deep.htm"), true);
    EXPECT_LT(harness->clock.now, 1000);

    writeFile("Help/en/failing.htm",
              "<!--><table><math><td class=2><mi><select class=4></table>-->");
    // The same harness goes on, so its clock is already past the first part. Times from here on
    // are counted from the current moment.
    const int64_t start = harness->clock.now;
    harness->at(start + 100, [&] {
        EXPECT_EQ(top()->viewer().pageCheck(), PageCheck::ParserFailed);
        EXPECT_TRUE(matchesGoldenScreen("help_page_parser_failed"));
    });
    press(KEY_ESC, start + 200);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/failing.htm"), true);

    // A small page whose layout is far past the bound: the check stops at
    // the counted limit, and the firmware never lays it out.
    std::string slow = "<style>span";
    // The rule asks for twelve nested divs inside a span, and the page has no span, so no chain of
    // ancestors can ever match. The innermost of the 28 divs alone offers about 13 million ways to
    // choose the other eleven.
    for (int i = 0; i < 12; ++i)
        slow += " div";
    slow += "{color:red}</style>";
    for (int i = 0; i < 28; ++i)
        slow += "<div>";
    writeFile("Help/en/slow.htm", slow + "x");
    const int64_t slowStart = harness->clock.now;
    harness->at(slowStart + 100, [&] {
        EXPECT_EQ(top()->viewer().pageCheck(), PageCheck::TooMuchLayout);
        EXPECT_FALSE(top()->viewer().hasDocument());
        EXPECT_TRUE(matchesGoldenScreen("help_page_too_much_layout"));
    });
    press(KEY_ESC, slowStart + 200);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/slow.htm"), true);

    // A photo past the pixels of one picture: the reason names it and the
    // limit, wrapped within the page area.
    writeFile("Help/en/photos/a-photo-with-a-long-name.png", pngHeader(4000, 3000));
    writeFile("Help/en/photo.htm", "<p><img src=photos/a-photo-with-a-long-name.png>");
    const int64_t photoStart = harness->clock.now;
    harness->at(photoStart + 100, [&] {
        EXPECT_EQ(top()->viewer().pageCheck(), PageCheck::PictureTooLarge);
        // The picture is named by its path from the working folder: the page's folder Help/en/
        // joined with the source as the page wrote it.
        EXPECT_STREQ(top()->viewer().refusalText().c_str(),
                     "Page refused: a picture larger than 2 megapixels or 4 MiB: "
                     "Help/en/photos/a-photo-with-a-long-name.png");
        EXPECT_TRUE(matchesGoldenScreen("help_page_picture_refused"));
    });
    press(KEY_ESC, photoStart + 200);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/photo.htm"), true);
}

TEST_F(HelpPageFormTest, PageMatchesGoldenImage)
{
    // The picture of the screen is compared at 1000 ms, before the key at 1100 closes the form.
    harness->at(1000, [&] { EXPECT_TRUE(matchesGoldenScreen("help_page_form")); });
    press(KEY_5, 1100);
    manager().pushForm(std::make_unique<HelpPageForm>("./Help/en/index.htm"), true);
}

} // namespace
