// Opens arbitrary bytes as a help page (HTML and plain text) in the viewer,
// which has the page check program judge it by the HTML parser's tree and
// the layout library's counted work first: a page the parser fails on, or
// that passes the check's limits, ends or stops that program, never this
// one. A fault of the program itself (a sanitizer's report, a crash other
// than its limits and the parser's failed assertions) fails the target.
// Every page the check accepts must then open, lay out and draw here with
// no more layout work than the check counted; its memory is held by the
// fuzzer's -rss_limit_mb. Both files are written before either is opened,
// so that no input sees another's.
#include "FuzzFiles.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/HelpViewer.h"
#include "platform/FirmwareHeap.h"
#include "platform/ProgramRun.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// The help page form's client area.
constexpr int ClientWidth = 460;
constexpr int ClientHeight = 415;

void openAndDraw(const char* path)
{
    HelpViewer viewer;
    PageCheck check = viewer.open(path, -1, 0);
    while (check == PageCheck::Pending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        check = viewer.poll();
    }
    if (viewer.checker().programFaulted()) {
        std::fprintf(stderr, "page check program fault:\n%s\n",
                     viewer.checker().programErrors().c_str());
        std::abort();
    }
    if (check != PageCheck::Accepted)
        return;
    Canvas screen;
    screen.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
    Canvas client(&screen);
    client.setRect(0, 0, ClientWidth, ClientHeight);
    viewer.draw(client, 20);
    viewer.draw(client, 20);
    // The viewer's own parse and layout are the work the check counted.
    if (viewer.work().layout() > page_limits::MaxLayoutUnits)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setProgramFolder(RCE_PROGRAM_DIR);
    initFirmwareHeap();
    const Font engineStarter(FONT_NORMAL);
    const auto display = std::make_unique<DisplayDriver>();
    constexpr const char* Pages[] = {"page.htm", "page.txt"};
    for (const char* path : Pages)
        fuzzWriteFile(path, data, size);
    for (const char* path : Pages)
        openAndDraw(path);
    return 0;
}
