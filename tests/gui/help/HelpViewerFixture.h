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

#include <memory>
#include <string>

namespace help_test {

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

// A page refused for the time its layout takes: measured past the budget,
// or stopped at the check's limits, as the machine's speed has it.
inline constexpr PageCheck OutOfTime = PageCheck::CheckTimedOut;

inline bool sameVerdict(PageCheck actual, PageCheck expected)
{
    return actual == expected || (expected == OutOfTime && actual == PageCheck::TooComplex);
}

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
