// The help viewer at its limits, on the firmware thread's CPU clock. For
// each kind of page, the largest of that kind the page check accepts (its
// counted layout and frame work within the limits: the same size on every
// machine) is opened, laid out and drawn (the form's first frame) and drawn
// once more: "mean_ms" against an application's 100 ms tick ("x_tick": the
// slowest open / 100 ms, which must stay well below 1), the counted units
// ("layout_units", "frame_units") and what a million layout units cost the
// viewer ("ms_per_munit", which calibrates page_limits::MaxLayoutUnits), and
// the firmware-heap and C heap the open page holds. BM_Frame rows draw one
// frame of pages made to cost the most a frame may (every picture decoded
// and scaled again, fills and text over the whole window, elements visited)
// at their largest accepted size beside an ordinary page's frame
// ("frame_ms", and "ns_per_unit", which calibrates the weights of
// gui/help/FrameCost.h and page_limits::MaxFrameUnits). The refused rows
// time the refusal of hostile pages, the nested table boxes among them, by
// the wall clock: the check program's start and its counted work until it
// stops; BM_CheckTypicalPage the check of a typical help page by the wall
// clock, which nobody waits for, and the viewer's own open and first frame
// of it ("viewer_ms").
#include "WorkingFolder.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "gui/ColourScheme.h"
#include "gui/help/CheckedPages.h"
#include "gui/help/HelpViewer.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"
#include "platform/ProgramRun.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double TickMs = 100; // an application's time in one tick (release)
// The help page form's client area.
constexpr int ClientX = 10;
constexpr int ClientY = 55;
constexpr int ClientWidth = 460;
constexpr int ClientHeight = 415;

std::string repeat(const std::string& part, uint32_t count)
{
    std::string out;
    out.reserve(part.size() * count);
    for (uint32_t i = 0; i < count; ++i)
        out += part;
    return out;
}

std::string html(const std::string& head, const std::string& body)
{
    return "<html><head>" + head + "</head><body>" + body + "</body></html>";
}

std::string numbered(const char* before, const char* after, uint32_t count)
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out += before + std::to_string(i) + after;
    return out;
}

// One kind of page, n its size in the unit that kind grows by.
struct Shape
{
    const char* file;
    std::string (*page)(uint32_t n);
};

const Shape Paragraphs{"page.htm", [](uint32_t n) { return html("", repeat("<p>a</p>", n)); }};
const Shape DeepChains{"page.htm", [](uint32_t n) {
                           const std::string chain =
                               repeat("<div>", 30) + "a" + repeat("</div>", 30);
                           return html("", repeat(chain, n));
                       }};
const Shape Words{"page.htm",
                  [](uint32_t n) { return html("", "<p>" + repeat("word ", n) + "</p>"); }};
const Shape DeepWords{
    "page.htm", [](uint32_t n) { return html("", repeat("<div>", 30) + repeat("word ", n)); }};
const Shape OtherScript{
    "page.htm", [](uint32_t n) { return html("", "<p>" + repeat("\xe4\xb8\xad", n) + "</p>"); }};
const Shape PlainText{"page.txt", [](uint32_t n) { return repeat("word ", n); }};
const Shape PlainLines{"page.txt", [](uint32_t n) { return repeat("\n", n); }};
const Shape TableGrid{"page.htm", [](uint32_t n) {
                          return html("", "<table>" + repeat("<tr>" + repeat("<td>a", 10), n) +
                                              "</table>");
                      }};
const Shape WideCells{"page.htm", [](uint32_t n) {
                          return html("", "<table><tr><td colspan=" + std::to_string(n) + ">a" +
                                              repeat("<tr><td>a", 100) + "</table>");
                      }};
const Shape Floats{"page.htm", [](uint32_t n) {
                       return html("", repeat("<div style=\"float:left\">a</div>", n));
                   }};
const Shape Links{"page.htm", [](uint32_t n) {
                      return html("", numbered("<p><a href=\"p", ".htm\">a</a></p>", n));
                  }};
const Shape Images{"page.htm",
                   [](uint32_t n) { return html("", numbered("<img src=\"i", ".png\">", n)); }};
const Shape InlineStyles{"page.htm", [](uint32_t n) {
                             return html("", repeat("<p style=\"color:red;margin:1px;padding:1px\">"
                                                    "a</p>",
                                                    n));
                         }};
const Shape ReopenedFormatting{
    "page.htm", [](uint32_t n) { return html("", numbered("<p><b class=", ">a", n)); }};
const Shape ClassRules{"page.htm", [](uint32_t n) {
                           return html("<style>" + numbered(".c", "{color:red}", n) + "</style>",
                                       repeat("<p>a</p>", 300));
                       }};
const Shape DescendantRules{
    "page.htm", [](uint32_t n) {
        const std::string chain = repeat("<div>", 30) + "a" + repeat("</div>", 30);
        return html("<style>" + repeat("span div div{color:red}", n) + "</style>",
                    repeat(chain, 8));
    }};
const Shape MatchingRules{"page.htm", [](uint32_t n) {
                              return html("<style>" + repeat("*{color:red;margin:1px}", n) +
                                              "</style>",
                                          repeat("<p>a</p>", 300));
                          }};
const Shape SiblingRules{"page.htm", [](uint32_t n) {
                             return html("<style>" + repeat("p:nth-child(2n+1){color:red}", n) +
                                             "</style>",
                                         repeat("<p>a</p>", 300));
                         }};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Opens the page and waits for its check's verdict (the bench waits; the
// firmware never does).
PageCheck openAndWait(HelpViewer& viewer, const char* path)
{
    PageCheck check = viewer.open(path, -1, 0);
    while (check == PageCheck::Pending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        check = viewer.poll();
    }
    return check;
}

// The firmware the viewer needs, in a working folder of its own.
class HelpFirmware : public bench::WorkingFolder
{
public:
    HelpFirmware() : WorkingFolder("help-bench")
    {
        // Every open logs the file it reads.
        QLoggingCategory::setFilterRules("default.debug=false");
        setProgramFolder(RCE_PROGRAM_DIR);
        initFirmwareHeap();
        Font warmUp(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        applyColourScheme(appConfig().colorScheme);
    }
    static void write(const char* file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    std::unique_ptr<DisplayDriver> display;
};

HelpFirmware& firmware()
{
    static HelpFirmware instance;
    return instance;
}

// A PNG picture of the size, its pixels varied so that it compresses as a
// photo does.
void writePicture(const char* path, uint16_t width, uint16_t height)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    uint32_t noise = 12345;
    for (uint8_t& byte : rgb) {
        noise = noise * 1103515245u + 12345u;
        byte = uint8_t(noise >> 24);
    }
    uint8_t* png = nullptr;
    size_t size = 0;
    if (encodeRgbPng(rgb.data(), width, height, &png, &size) != 0)
        return;
    HelpFirmware::write(path, std::string(reinterpret_cast<const char*>(png), size));
    heapFree(png, firmwarePool());
}

// The check's verdict on the page of that size, in a viewer.
PageCheck check(const Shape& shape, uint32_t n)
{
    const std::string text = shape.page(n);
    if (text.size() > page_limits::MaxPageBytes)
        return PageCheck::TooLarge;
    HelpFirmware::write(shape.file, text);
    HelpViewer viewer;
    return openAndWait(viewer, (std::string("./") + shape.file).c_str());
}

// The largest size the check accepts.
uint32_t largestAccepted(const Shape& shape)
{
    // Sizes past this are not tried (a page whose text does not grow with
    // its size).
    constexpr uint32_t LargestTried = 1u << 24;
    uint32_t good = 0;
    uint32_t bad = 1;
    while (bad < LargestTried && check(shape, bad) == PageCheck::Accepted) {
        good = bad;
        bad *= 2;
    }
    while (bad - good > 1) {
        const uint32_t middle = good + (bad - good) / 2;
        (check(shape, middle) == PageCheck::Accepted ? good : bad) = middle;
    }
    return good;
}

// The page form's page area at its place on the screen.
struct PageArea
{
    Canvas screen;
    Canvas client{&screen};
    PageArea()
    {
        screen.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        client.setRect(ClientX, ClientY, ClientWidth, ClientHeight);
    }
};

void BM_OpenPageAtLimit(benchmark::State& state, const Shape& shape)
{
    firmware();
    const uint32_t n = largestAccepted(shape);
    const std::string text = shape.page(n);
    HelpFirmware::write(shape.file, text);
    const std::string path = std::string("./") + shape.file;
    double slowest = 0;
    double total = 0;
    size_t heldBytes = 0;
    PageFigures figures;
    for (auto _ : state) {
        const size_t cBefore = mallinfo2().uordblks;
        const uint32_t poolBefore = heapUsedSize(firmwarePool());
        auto viewer = std::make_unique<HelpViewer>();
        const double start = threadCpuMs();
        if (const PageCheck check = openAndWait(*viewer, path.c_str());
            check != PageCheck::Accepted) {
            state.SkipWithError(pageRefusalText(check) ? pageRefusalText(check) : "unreadable");
            return;
        }
        PageArea area;
        viewer->draw(area.client, 20);
        viewer->draw(area.client, 20);
        const double spent = threadCpuMs() - start;
        heldBytes = mallinfo2().uordblks - cBefore + (heapUsedSize(firmwarePool()) - poolBefore);
        figures = viewer->checker().figures();
        slowest = std::max(slowest, spent);
        total += spent;
    }
    state.counters["n"] = n;
    state.counters["bytes"] = double(text.size());
    state.counters["layout_units"] = figures.layoutUnits;
    state.counters["frame_units"] = figures.frameUnits;
    state.counters["ms_per_munit"] = slowest / (figures.layoutUnits / 1e6);
    state.counters["mean_ms"] = total / double(state.iterations());
    state.counters["x_tick"] = slowest / TickMs;
    state.counters["held_kb"] = double(heldBytes) / 1024;
}

const Shape* const Shapes[] = {
    &Paragraphs,      &DeepChains,    &Words,        &DeepWords,          &OtherScript,
    &PlainText,       &PlainLines,    &TableGrid,    &WideCells,          &Floats,
    &Links,           &Images,        &InlineStyles, &ReopenedFormatting, &ClassRules,
    &DescendantRules, &MatchingRules, &SiblingRules};
const char* const ShapeNames[] = {
    "Paragraphs",      "DeepChains",    "Words",        "DeepWords",          "OtherScript",
    "PlainText",       "PlainLines",    "TableGrid",    "WideCells",          "Floats",
    "Links",           "Images",        "InlineStyles", "ReopenedFormatting", "ClassRules",
    "DescendantRules", "MatchingRules", "SiblingRules"};
static_assert(std::size(Shapes) == std::size(ShapeNames));

// Pages whose frames cost the most a frame may: distinct pictures each
// drawn at two sizes in the window (decoded and scaled again when they come
// back into view), fills over the whole window, runs of text over one
// another, and many small elements (the library's own walk).
const std::string Spacer = "<div style=\"height:20000px\"></div>";
const Shape FramePictures{"frame.htm", [](uint32_t n) {
                              std::string page;
                              for (uint32_t i = 0; i < n; ++i) {
                                  const std::string src = "p" + std::to_string(i % 40) + ".png";
                                  page += "<img src=\"" + src +
                                          "\" width=" + std::to_string(100 + i / 40) +
                                          " height=100>";
                              }
                              return html("", page + Spacer);
                          }};
const Shape FrameFills{"frame.htm", [](uint32_t n) {
                           return html("", repeat("<div style=\"position:absolute;left:0;top:0;"
                                                  "width:460px;height:415px;background:#345\">"
                                                  "</div>",
                                                  n) +
                                               Spacer);
                       }};
const Shape FrameText{"frame.htm", [](uint32_t n) {
                          return html("", repeat("<p style=\"position:absolute;left:0;top:0\">" +
                                                     repeat("words ", 12) + "</p>",
                                                 n) +
                                              Spacer);
                      }};
const Shape FrameVisits{"frame.htm",
                        [](uint32_t n) { return html("", repeat("<b></b>", n) + Spacer); }};
const Shape OrdinaryPage{"frame.htm", [](uint32_t) {
                             return html("<title>Help</title>",
                                         "<h1>Model setup</h1>" +
                                             repeat("<p>Some words of help text, <a "
                                                    "href=\"x.htm\">a link</a> and more "
                                                    "words.</p>",
                                                    12) +
                                             "<ul>" + repeat("<li>an item</li>", 6) +
                                             "</ul><table border=1>" +
                                             repeat("<tr><td>cell<td>cell", 10) + "</table>");
                         }};

// One frame at the top of the page, after the page was scrolled out of it
// and back (its pictures freed and decoded again), on the firmware thread's
// CPU clock.
void BM_Frame(benchmark::State& state, const Shape& shape, bool largest)
{
    firmware();
    for (int i = 0; i < 40; ++i)
        writePicture(("p" + std::to_string(i) + ".png").c_str(), 200, 150);
    const uint32_t n = largest ? largestAccepted(shape) : 1;
    HelpFirmware::write(shape.file, shape.page(n));
    HelpViewer viewer;
    if (openAndWait(viewer, (std::string("./") + shape.file).c_str()) != PageCheck::Accepted) {
        state.SkipWithError("refused");
        return;
    }
    PageArea area;
    constexpr int Jump = 100000; // ms: the animation reaches its target at once
    double total = 0;
    viewer.draw(area.client, Jump);
    for (auto _ : state) {
        viewer.setTargetScroll(viewer.clientHeight() - viewer.documentHeight());
        for (int i = 0; i < 3; ++i)
            viewer.draw(area.client, Jump);
        viewer.setTargetScroll(0);
        const double start = threadCpuMs();
        viewer.draw(area.client, Jump);
        total += threadCpuMs() - start;
    }
    const double frameMs = total / double(state.iterations());
    const double units = viewer.checker().figures().frameUnits;
    state.counters["n"] = n;
    state.counters["frame_units"] = units;
    state.counters["frame_ms"] = frameMs;
    state.counters["ns_per_unit"] = frameMs * 1e6 / units;
    state.counters["x_tick"] = frameMs / TickMs;
}

// Refusing the hostile pages the viewer never parses: 100,000 nested
// elements (too large), 10,000 (too deep), reopened formatting elements,
// and small pages whose layout is far past the limit: nested table boxes at
// 16 levels (by a style element or a style attribute) and of bold elements
// at 30. Timed by the wall clock: the check program's start, parse and
// counted work until it stops.
void BM_RefusePage(benchmark::State& state, std::string page)
{
    firmware();
    HelpFirmware::write("hostile.htm", page);
    HelpViewer viewer;
    for (auto _ : state) {
        if (openAndWait(viewer, "./hostile.htm") == PageCheck::Accepted) {
            state.SkipWithError("the hostile page was accepted");
            return;
        }
    }
    state.counters["bytes"] = double(page.size());
}

// The page check of a typical help page (a heading, a few paragraphs with
// links, a list and a picture), timed by the wall clock: the program's start,
// its parse, layout, drawing and answer, which nobody waits for; beside it
// the viewer's own open and first frame of the page ("viewer_ms").
void BM_CheckTypicalPage(benchmark::State& state)
{
    firmware();
    writePicture("picture.png", 48, 48);
    const std::string page =
        html("<title>Help</title>", "<h1>Model setup</h1>" +
                                        repeat("<p>Some words of help text, <a href=\"x.htm\">a "
                                               "link</a> and more words.</p>",
                                               8) +
                                        "<ul>" + repeat("<li>an item</li>", 6) +
                                        "</ul><img src=\"picture.png\">");
    HelpFirmware::write("typical.htm", page);
    HelpViewer viewer;
    for (auto _ : state) {
        if (openAndWait(viewer, "./typical.htm") != PageCheck::Accepted) {
            state.SkipWithError("the typical page was refused");
            return;
        }
        checkedPages().clear();
    }
    constexpr int ViewerRuns = 5;
    double viewerMs = 0;
    for (int i = 0; i < ViewerRuns; ++i) {
        auto fresh = std::make_unique<HelpViewer>();
        const double start = threadCpuMs();
        openAndWait(*fresh, "./typical.htm");
        PageArea area;
        fresh->draw(area.client, 20);
        viewerMs += (threadCpuMs() - start) / ViewerRuns;
    }
    state.counters["bytes"] = double(page.size());
    state.counters["viewer_ms"] = viewerMs;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_CheckTypicalPage", BM_CheckTypicalPage)
        ->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i < std::size(Shapes); ++i)
        benchmark::RegisterBenchmark((std::string("BM_OpenPageAtLimit/") + ShapeNames[i]).c_str(),
                                     BM_OpenPageAtLimit, *Shapes[i])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    const struct
    {
        const char* name;
        const Shape* shape;
        bool largest;
    } frames[] = {{"Ordinary", &OrdinaryPage, false},
                  {"Pictures", &FramePictures, true},
                  {"Fills", &FrameFills, true},
                  {"Text", &FrameText, true},
                  {"Visits", &FrameVisits, true}};
    for (const auto& frame : frames)
        benchmark::RegisterBenchmark((std::string("BM_Frame/") + frame.name).c_str(), BM_Frame,
                                     *frame.shape, frame.largest)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    for (const uint32_t deep : {100000u, 10000u})
        benchmark::RegisterBenchmark(("BM_RefusePage/Deep" + std::to_string(deep)).c_str(),
                                     BM_RefusePage,
                                     html("", repeat("<div>", deep) + repeat("</div>", deep)))
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RefusePage/ReopenedFormatting", BM_RefusePage,
                                 html("", numbered("<div><b class=", "></div>", 3000)))
        ->Unit(benchmark::kMillisecond);
    for (const char* display :
         {"table-cell", "table", "inline-table", "table-row", "table-row-group"})
        benchmark::RegisterBenchmark(
            (std::string("BM_RefusePage/NestedTables/") + display).c_str(), BM_RefusePage,
            std::string("<style>div{display:") + display + "}</style>" + repeat("<div>", 16) + "x")
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RefusePage/NestedTables/StyleAttribute", BM_RefusePage,
                                 repeat("<div style=\"display:table-cell\">", 16) + "x")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RefusePage/NestedTables/Bold30", BM_RefusePage,
                                 "<style>b{display:table-cell}</style>" + repeat("<b>", 30) + "x")
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
