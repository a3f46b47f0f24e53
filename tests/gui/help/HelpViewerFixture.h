#pragma once

// The help viewer's test fixture: the help fixtures copied to ./Help/en of a
// fresh working folder, a real display cleared to the theme background and
// a fresh firmware heap; with the pages the tests build.

#include "HelpFixtures.h"
#include "support/FreshGraphicsHeap.h"

#include "../../support/TempWorkDir.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/help/HelpViewer.h"
#include "gui/help/PageCheck.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace help_test {

// Polls the viewer until its page's check has a verdict (the test waits;
// the firmware never does).
inline PageCheck waitForPage(HelpViewer& viewer)
{
    while (viewer.poll() == PageCheck::Pending)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return viewer.pageCheck();
}

inline constexpr const char* IndexPage = "./Help/en/index.htm";
inline constexpr const char* SecondPage = "./Help/en/sub/page2.htm";

class HelpViewerTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        display = startHelpFirmware(workDir());
        clearScreen();
    }
    void TearDown() override
    {
        viewer.reset();
        display.reset();
        TempWorkDir::TearDown();
    }

    void clearScreen() { display->clear(0xFF000000 | themeColor(ColourBackground)); }

    // Opens the page and waits for its check's verdict.
    PageCheck openPage(const char* path, int linkIndex = -1, int scroll = 0)
    {
        viewer->open(path, linkIndex, scroll);
        return waitForPage(*viewer);
    }

    // A client canvas of the given size at the top-left of the screen.
    void drawAt(int width, int height, int elapsedMs = 20)
    {
        Canvas client(&screen);
        client.setRect(0, 0, width, height);
        viewer->draw(client, elapsedMs);
    }

    // Draws until the scroll animation has reached its target.
    void settle(int width, int height)
    {
        for (int i = 0; i < 50 && viewer->shownScroll() != viewer->targetScroll(); ++i)
            drawAt(width, height, 1000);
    }

    std::unique_ptr<HelpViewer> viewer = std::make_unique<HelpViewer>();
    std::unique_ptr<DisplayDriver> display;
    Canvas screen;
};

inline std::string repeated(const std::string& part, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += part;
    return out;
}

inline std::string nested(int depth)
{
    return "<html><body>" + repeated("<div>", depth) + "x" + repeated("</div>", depth) +
           "</body></html>";
}

} // namespace help_test
