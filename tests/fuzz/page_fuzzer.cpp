// Opens arbitrary bytes as a help page (HTML and plain text) in the viewer,
// which has the page check program judge it by the HTML parser's tree and
// the layout library's own work first: a page the parser fails on, or that
// passes the check's limits, ends or stops that program, never this one. A
// fault of the program itself (a sanitizer's report, a crash other than
// its limits and the parser's failed assertions) fails the target. Every
// page the check accepts must then open, lay out and draw here within the
// stated work, by this target's own clock; its memory is held by the
// fuzzer's -rss_limit_mb. Both files are written before either is opened,
// so that no input sees another's.
#include "FuzzFiles.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/HelpViewer.h"
#include "platform/AddressSanitizer.h"
#include "platform/FirmwareHeap.h"
#include "platform/ProgramRun.h"

#include <ctime>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A page at the limits opens, laid out and drawn, in about 30 ms of CPU
// (bench/HelpBench.cpp): the bound leaves room for a busy machine, and the
// sanitizers' tenfold slowdown.
constexpr double OpenBoundMs = (RCE_ADDRESS_SANITIZER ? 10 : 1) * 100.0;
// The help page form's client area.
constexpr int ClientWidth = 460;
constexpr int ClientHeight = 415;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

void openAndDraw(const char* path)
{
    const double start = threadCpuMs();
    HelpViewer viewer;
    const PageCheck check = viewer.open(path, -1, 0);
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
    if (threadCpuMs() - start > OpenBoundMs)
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
