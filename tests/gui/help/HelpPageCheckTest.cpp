// The page check's judgement as the viewer sees it: the real layout's
// counted work decides, pictures are judged by their files, the check
// program's output is its own, the media and text measuring are the
// viewer's, and every refusal says why.
#include "HelpViewerFixture.h"
#include "gui/help/HelpViewer.h"

#include "gui/help/PageChecker.h"
#include "platform/Locale.h"
#include "support/CheckProgramChild.h"
#include "support/LogCapture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace help_test;

// Pages whose layout is past the bound, however small: nested table boxes,
// by a style element or a style attribute, of blocks or of inline elements
// just inside the depth limit. The check counts the layout library's work
// and stops as soon as it passes the limit, or refuses the tables the
// library nests in boxes of its own: the same verdict on every build,
// however busy the machine; the viewer never lays them out.
TEST_F(HelpViewerTest, RefusesPagesWhoseLayoutIsPastTheCountedWork)
{
    constexpr int TableLevels = 16;
    constexpr int InlineLevels = 30;
    const auto styled = [&](const char* display, const std::string& tag, int levels) {
        return "<style>" + tag + "{display:" + display + "}</style>" +
               repeated("<" + tag + ">", levels) + "x";
    };
    const struct
    {
        std::string page;
        PageCheck expected;
    } cases[] = {
        {styled("table-cell", "div", TableLevels), PageCheck::TooDeepTables},
        {styled("table", "div", TableLevels), PageCheck::TooDeepTables},
        {styled("inline-table", "div", TableLevels), PageCheck::TooDeepTables},
        {styled("table-row", "div", TableLevels), PageCheck::TooDeepTables},
        {styled("table-row-group", "div", TableLevels), PageCheck::TooDeepTables},
        {repeated("<div style=\"display:table-cell\">", TableLevels) + "x",
         PageCheck::TooDeepTables},
        {styled("table-cell", "b", InlineLevels), PageCheck::TooDeepTables},
        // Tables within the depth, one past the counted layout work.
        {styled("table-cell", "div", page_limits::MaxTableDepth), PageCheck::Accepted},
        {"<table>" + repeated("<tr><td>a<td>b<td>c", 1000) + "</table>", PageCheck::TooMuchLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        writeFile("Help/en/slow.htm", c.page);
        EXPECT_EQ(openPage("./Help/en/slow.htm"), c.expected);
        EXPECT_EQ(viewer->hasDocument(), c.expected == PageCheck::Accepted);
    }
}

// A JPEG picture of the size in the working folder.
void writeJpeg(const char* path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "JPG"));
}

// Pictures are judged by their files, known by them (whatever query or
// detour the source takes) and drawn at the size the page gives them.
TEST_F(HelpViewerTest, JudgesPicturesByTheirFiles)
{
    using namespace page_limits;
    writeJpeg("Help/en/photo.jpg", 640, 480);
    writeJpeg("Help/en/huge.jpg", 4000, 3000);
    std::string queried;
    for (int i = 1; i <= 40; ++i)
        queried += "<img src=\"photo.jpg?" + std::to_string(i) + "\" width=20 height=10>";
    std::string distinct;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "photo" + std::to_string(i) + ".jpg";
        writeFile("Help/en/" + name, readFile("Help/en/photo.jpg"));
        distinct += "<img src=\"" + name + "\" width=20 height=10>";
    }
    const struct
    {
        const char* name;
        std::string page;
        PageCheck expected;
    } cases[] = {
        {"queried", queried + "<img src=\"./sub/../photo.jpg\" style=\"width:30px\">",
         PageCheck::Accepted},
        {"huge", "<p>text<img src=\"huge.jpg\" width=20 height=10>", PageCheck::PictureTooLarge},
        {"background", "<div style=\"background-image:url(huge.jpg?1)\">x</div>",
         PageCheck::PictureTooLarge},
        // Five photos to decode in one frame.
        {"distinct", distinct, PageCheck::TooMuchDrawing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Help/en/pictures.htm", c.page);
        EXPECT_EQ(openPage("./Help/en/pictures.htm", -1, 0), c.expected);
        EXPECT_NE(pageRefusalText(c.expected) == nullptr, c.expected != PageCheck::Accepted);
    }
    ASSERT_EQ(openPage("./Help/en/pictures.htm", -1, 0), PageCheck::TooMuchDrawing);
    writeFile("Help/en/pictures.htm", cases[0].page);
    ASSERT_EQ(openPage("./Help/en/pictures.htm", -1, 0), PageCheck::Accepted);
    drawAt(460, 415);
    drawAt(460, 415);
    // One file, decoded once, drawn at 20 x 10 and at 30 x 22 (its aspect
    // kept by the layout).
    EXPECT_EQ(viewer->images().count(), 1);
    EXPECT_EQ(viewer->images().decodeCount(), 1);
    const ImageCache::Entry* photo = viewer->images().find("Help/en/photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_NE(photo->copy(30, 22), nullptr);
    EXPECT_LT(viewer->documentHeight(), 100);
}

// The check program's error output is its own: a page the parser fails on
// prints nothing on the emulator's error output, and the emulator logs one
// line with the reason and the program's words.
TEST_F(HelpViewerTest, LogsTheCheckProgramsErrorsAsItsOwnLine)
{
    writeFile("Help/en/parser.htm", "<table><math><td class=2><mi><select class=4></table>");
    const std::string errorsPath = workDir() + "/errors.txt";
    std::fflush(stderr);
    const int savedErrors = dup(STDERR_FILENO);
    const int errorsFile = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorsFile, 0);
    dup2(errorsFile, STDERR_FILENO);
    LogCapture log;
    const PageCheck check = openPage("./Help/en/parser.htm", -1, 0);
    const std::vector<std::string> lines = log.lines();
    std::fflush(stderr);
    dup2(savedErrors, STDERR_FILENO);
    close(savedErrors);
    close(errorsFile);
    EXPECT_EQ(check, PageCheck::ParserFailed);
    EXPECT_EQ(readFile("errors.txt"), "");
    ASSERT_EQ(log.count("Help page ./Help/en/parser.htm: "), 1);
    const std::string& line = lines.back();
    EXPECT_NE(line.find(pageRefusalText(PageCheck::ParserFailed)), std::string::npos) << line;
    EXPECT_NE(line.find("Assertion"), std::string::npos) << line;
    EXPECT_NE(viewer->checker().programErrors().find("Assertion"), std::string::npos);
    EXPECT_FALSE(viewer->checker().programFaulted());
}

// Media queries see the page area of the help page form at every layout,
// in the check and in the viewer, whatever the clip it draws into.
TEST_F(HelpViewerTest, MediaQueriesSeeThePageArea)
{
    writeFile("Help/en/media.htm",
              "<style>div{width:300px;height:10px}"
              "@media (max-width:100px){div{width:50px}}"
              "@media (min-height:500px){div{height:90px}}</style><div></div>");
    ASSERT_EQ(openPage("./Help/en/media.htm", -1, 0), PageCheck::Accepted);
    for (const auto& [width, height] : {std::pair{460, 415}, std::pair{480, 600}}) {
        SCOPED_TRACE(width);
        drawAt(width, height);
        EXPECT_GE(viewer->documentWidth(), 300);
        EXPECT_LT(viewer->documentHeight(), 90);
    }
}

// The check lays each page out as the viewer does: the same text measuring
// (in the faces of the selected language too), page area and picture
// sizes give the same document.
TEST_F(HelpViewerTest, LaysPagesOutAsTheCheckDid)
{
    // A working folder with Chinese among its languages.
    writeFile("Lang/zh/lang.jsn", "{}");
    appLocale().scanLanguages();
    static int chinese = -1;
    chinese = appLocale().findLanguageCode("zh");
    ASSERT_GE(chinese, 0);
    writeFile("Help/en/words.htm", "<h1>Title</h1><p>" + repeated("words of text ", 200) +
                                       "<b>bold</b><a href=x>link</a>"
                                       "<p style=\"font-size:30px\">large<pre>a\nb</pre>");
    writeFile("Help/en/chinese.htm", "<p>" + repeated("\xe4\xb8\xad\xe6\x96\x87 ab ", 300));
    writeFile("Help/en/pictures.htm", "<p>a<img src=\"picture.png\"><img src=\"picture.png?2\" "
                                      "width=100><p style=\"float:left;width:50%\">" +
                                          repeated("b ", 300));
    const struct
    {
        const char* page;
        bool chineseFaces;
    } cases[] = {{IndexPage, false},
                 {"./Help/en/words.htm", false},
                 {"./Help/en/chinese.htm", false},
                 {"./Help/en/chinese.htm", true},
                 {"./Help/en/pictures.htm", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.chineseFaces ? " in Chinese faces" : ""));
        setSelectedLanguageSource(c.chineseFaces ? +[] { return chinese; } : nullptr);
        ASSERT_EQ(openPage(c.page, -1, 0), PageCheck::Accepted);
        drawAt(HelpViewer::ViewWidth, HelpViewer::ViewHeight);
        EXPECT_EQ(viewer->documentWidth(), int(viewer->checker().figures().width));
        EXPECT_EQ(viewer->documentHeight(), int(viewer->checker().figures().height));
    }
    setSelectedLanguageSource(nullptr);
    std::filesystem::remove_all("Lang");
    appLocale().scanLanguages();
}

// A check the safety net ends (its program killed, as at its time limits)
// refuses the page as out of time, and that verdict is not kept: opened
// again, the page is checked again and shown. (The index page names a
// picture, which the program waits for the viewer to answer: unpolled, the
// check cannot end before the kill.)
TEST_F(HelpViewerTest, AVerdictOfTheSafetyNetIsNotKept)
{
    ASSERT_EQ(viewer->open(IndexPage, -1, 0), PageCheck::Pending);
    pid_t child = 0;
    while ((child = checkProgramChild()) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, SIGKILL);
    EXPECT_EQ(waitForPage(*viewer), PageCheck::CheckTimedOut);
    EXPECT_EQ(openPage(IndexPage), PageCheck::Accepted);
    EXPECT_EQ(checkedPages().reuses(), 0u);
}

// Out of file descriptors, the page is refused with that reason.
TEST_F(HelpViewerTest, OutOfFileDescriptorsSaysWhy)
{
    constexpr rlim_t FewDescriptors = 128;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    few.rlim_cur = std::min(before.rlim_cur, FewDescriptors);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> held;
    for (int fd = 0; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        held.push_back(fd);
    const PageCheck check = openPage(IndexPage, -1, 0);
    for (const int fd : held)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(check, PageCheck::NoFileHandles);
    EXPECT_STREQ(pageRefusalText(check), "Page refused: too many open files");
    EXPECT_EQ(openPage(IndexPage, -1, 0), PageCheck::Accepted);
}

} // namespace
