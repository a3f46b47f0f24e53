// Opening a help page at the viewer's limits: for each kind of page, the
// largest of that kind the page check accepts (its measured layout within half
// the budget, so that it is accepted again on a busy machine), opened, laid
// out and drawn (the form's first frame) and drawn once more. Each reports the
// firmware thread's CPU time ("mean_ms") against the 60 ms time bound of
// application calls ("x_call": the slowest open / 60 ms, which must stay well
// below 1), the layout time the check measured for the page ("check_ms") with
// the viewer's beside it ("x_check": the slowest open / check_ms /
// ViewerFactor, which must stay below 1), and the firmware-heap and C heap the
// open page holds. The refused rows time the refusal of hostile pages, the
// nested table boxes among them, by the firmware's wall clock;
// BM_CheckTypicalPage the page check program's start, parse, layout and answer
// for a typical help page, the cost every open pays, with the layout time it
// measured ("check_ms") and the viewer's own open and first frame of the page
// ("viewer_ms").
#include "WorkingFolder.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "gui/ColourScheme.h"
#include "gui/help/HelpViewer.h"
#include "gui/help/PageChecker.h"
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
#include <vector>

namespace {

constexpr double CallLimitMs = 60; // the time bound of one application call (release)
// The most the viewer's parse and layout of an accepted page may cost, in
// the check's measured layout time of it.
constexpr double ViewerFactor = 2;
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

// The HTML the viewer parses for the page: a plain-text page framed as
// preformatted text.
std::string viewedHtml(const Shape& shape, const std::string& text)
{
    if (std::string(shape.file).find(".txt") == std::string::npos)
        return text;
    std::string html = "<html><body><pre style=\"white-space:pre-wrap\">";
    for (const char c : text)
        html += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return html + "</pre></body></html>";
}

double threadCpuMs();

// The check's verdict on the page of that size.
PageCheck check(const Shape& shape, uint32_t n, PageChecker& checker)
{
    const std::string text = shape.page(n);
    if (text.size() > page_limits::MaxPageBytes)
        return PageCheck::TooLarge;
    const std::string html = viewedHtml(shape, text);
    return checker.check(html.c_str(), uint32_t(html.size()), nullptr);
}

// The firmware thread's CPU milliseconds of opening the page in a fresh
// viewer and drawing its first frame (the parse, the layout and the draw;
// not the check program's own time).
double openAndDrawMs(const char* path, bool* accepted)
{
    const double start = threadCpuMs();
    auto viewer = std::make_unique<HelpViewer>();
    *accepted = viewer->open(path, -1, 0) == PageCheck::Accepted;
    if (*accepted) {
        Canvas screen;
        screen.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas client(&screen);
        client.setRect(ClientX, ClientY, ClientWidth, ClientHeight);
        viewer->draw(client, 20);
    }
    return threadCpuMs() - start;
}

// The largest size the check accepts with its layout time within this share
// of the budget, so that the page is accepted again whatever the noise of
// the measure.
constexpr double SearchShare = 0.5;

bool acceptedWithin(const Shape& shape, uint32_t n, PageChecker& checker)
{
    return check(shape, n, checker) == PageCheck::Accepted &&
           checker.work() <= SearchShare * page_limits::LayoutBudgetMicros;
}

// The largest size the check accepts (within SearchShare).
uint32_t largestAccepted(const Shape& shape)
{
    PageChecker checker;
    // Sizes past this are not tried (a page whose text does not grow with
    // its size).
    constexpr uint32_t LargestTried = 1u << 24;
    uint32_t good = 0;
    uint32_t bad = 1;
    while (bad < LargestTried && acceptedWithin(shape, bad, checker)) {
        good = bad;
        bad *= 2;
    }
    while (bad - good > 1) {
        const uint32_t middle = good + (bad - good) / 2;
        (acceptedWithin(shape, middle, checker) ? good : bad) = middle;
    }
    return good;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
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

// A 48 x 48 PNG picture.
void writePicture(const char* path)
{
    constexpr uint16_t Side = 48;
    std::vector<uint8_t> rgb(size_t(Side) * Side * 3, 0x80);
    uint8_t* png = nullptr;
    size_t size = 0;
    if (encodeRgbPng(rgb.data(), Side, Side, &png, &size) != 0)
        return;
    HelpFirmware::write(path, std::string(reinterpret_cast<const char*>(png), size));
    heapFree(png, firmwarePool());
}

HelpFirmware& firmware()
{
    static HelpFirmware instance;
    return instance;
}

void BM_OpenPageAtLimit(benchmark::State& state, const Shape& shape)
{
    firmware();
    const uint32_t n = largestAccepted(shape);
    const std::string text = shape.page(n);
    HelpFirmware::write(shape.file, text);
    PageChecker checker;
    check(shape, n, checker);
    const std::string path = std::string("./") + shape.file;
    double slowest = 0;
    double total = 0;
    size_t heldBytes = 0;
    for (auto _ : state) {
        const size_t cBefore = mallinfo2().uordblks;
        const uint32_t poolBefore = heapUsedSize(firmwarePool());
        const double start = threadCpuMs();
        auto viewer = std::make_unique<HelpViewer>();
        if (const PageCheck check = viewer->open(path.c_str(), -1, 0);
            check != PageCheck::Accepted) {
            state.SkipWithError(pageRefusalText(check) ? pageRefusalText(check) : "unreadable");
            return;
        }
        Canvas screen;
        screen.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas client(&screen);
        client.setRect(ClientX, ClientY, ClientWidth, ClientHeight);
        viewer->draw(client, 20);
        viewer->draw(client, 20);
        const double spent = threadCpuMs() - start;
        heldBytes = mallinfo2().uordblks - cBefore + (heapUsedSize(firmwarePool()) - poolBefore);
        slowest = std::max(slowest, spent);
        total += spent;
    }
    const double checkMs = checker.work() / 1000;
    state.counters["n"] = n;
    state.counters["bytes"] = double(text.size());
    state.counters["check_ms"] = checkMs;
    state.counters["x_check"] = slowest / checkMs / ViewerFactor;
    state.counters["mean_ms"] = total / double(state.iterations());
    state.counters["x_call"] = slowest / CallLimitMs;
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

// Refusing the hostile pages the viewer never parses: 100,000 nested
// elements (too large), 10,000 (too deep), reopened formatting elements,
// and small pages whose layout is far past the budget: nested table boxes
// at 16 levels (by a style element or a style attribute) and of bold
// elements at 30. Timed by the wall clock, which the firmware waits.
void BM_RefusePage(benchmark::State& state, std::string page)
{
    firmware();
    HelpFirmware::write("hostile.htm", page);
    HelpViewer viewer;
    PageCheck check = PageCheck::Accepted;
    for (auto _ : state) {
        check = viewer.open("./hostile.htm", -1, 0);
        if (check == PageCheck::Accepted) {
            state.SkipWithError("the hostile page was accepted");
            return;
        }
    }
    state.counters["bytes"] = double(page.size());
    state.counters["out_of_time"] =
        check == PageCheck::CheckTimedOut || check == PageCheck::TooComplex;
}

// The page check of a typical help page (a heading, a few paragraphs with
// links, a list and a picture), timed by the wall clock: the program's start,
// its parse, layout and answer, which every open waits for; beside it the
// layout time the program measured ("check_ms") and the viewer's own open
// and first frame of the page ("viewer_ms").
void BM_CheckTypicalPage(benchmark::State& state)
{
    firmware();
    writePicture("picture.png");
    const std::string page =
        html("<title>Help</title>", "<h1>Model setup</h1>" +
                                        repeat("<p>Some words of help text, <a href=\"x.htm\">a "
                                               "link</a> and more words.</p>",
                                               8) +
                                        "<ul>" + repeat("<li>an item</li>", 6) +
                                        "</ul><img src=\"picture.png\">");
    HelpFirmware::write("typical.htm", page);
    HelpViewer viewer;
    double checkMs = 0;
    for (auto _ : state) {
        if (viewer.open("./typical.htm", -1, 0) != PageCheck::Accepted) {
            state.SkipWithError("the typical page was refused");
            return;
        }
        checkMs += viewer.checker().work() / 1000;
    }
    bool accepted = false;
    double viewerMs = 0;
    constexpr int ViewerRuns = 5;
    for (int i = 0; i < ViewerRuns; ++i)
        viewerMs += openAndDrawMs("./typical.htm", &accepted) / ViewerRuns;
    state.counters["bytes"] = double(page.size());
    state.counters["check_ms"] = checkMs / double(state.iterations());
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
    for (const uint32_t deep : {100000u, 10000u})
        benchmark::RegisterBenchmark(("BM_RefusePage/Deep" + std::to_string(deep)).c_str(),
                                     BM_RefusePage,
                                     html("", repeat("<div>", deep) + repeat("</div>", deep)))
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RefusePage/ReopenedFormatting", BM_RefusePage,
                                 html("", numbered("<div><b class=", "></div>", 3000)))
        ->Unit(benchmark::kMicrosecond);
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
