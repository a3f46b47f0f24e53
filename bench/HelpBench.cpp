// Opening a help page at the viewer's limits: for each kind of work the page
// check estimates, the largest page of that kind it accepts, opened, laid
// out and drawn (the form's first frame) and drawn once more. Each reports
// the thread's CPU time against the 60 ms time bound of application calls
// ("x_call": the slowest open / 60 ms, which must stay well below 1), the
// check's estimate beside it ("estimate_ms"), and the firmware-heap and C
// heap the open page holds. The refused rows time the check of pages the
// viewer refuses before parsing them; BM_CheckTypicalPage the page check
// program's start, parse and answer for a typical help page, the cost every
// open pays.
#include "WorkingFolder.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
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

namespace {

constexpr double CallLimitMs = 60; // the time bound of one application call (release)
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

// The check's verdict on the page of that size.
PageCheck check(const Shape& shape, uint32_t n, PageChecker& checker)
{
    const std::string text = shape.page(n);
    if (text.size() > page_limits::MaxPageBytes)
        return PageCheck::TooLarge;
    const std::string html = viewedHtml(shape, text);
    return checker.check(html.c_str(), uint32_t(html.size()), nullptr);
}

// The largest size the check accepts.
uint32_t largestAccepted(const Shape& shape)
{
    PageChecker checker;
    uint32_t good = 0;
    uint32_t bad = 1;
    while (check(shape, bad, checker) == PageCheck::Accepted) {
        good = bad;
        bad *= 2;
    }
    while (bad - good > 1) {
        const uint32_t middle = good + (bad - good) / 2;
        (check(shape, middle, checker) == PageCheck::Accepted ? good : bad) = middle;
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
        if (viewer->open(path.c_str(), -1, 0) != PageCheck::Accepted) {
            state.SkipWithError("the page at the limit was refused");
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
    state.counters["n"] = n;
    state.counters["bytes"] = double(text.size());
    state.counters["estimate_ms"] = checker.work() / 1000;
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

// Checking the hostile pages the viewer refuses before parsing them: 100,000
// nested elements (too large), 10,000 (too deep), reopened formatting
// elements and wide table cells (too much work).
void BM_RefusePage(benchmark::State& state, std::string page)
{
    firmware();
    HelpFirmware::write("hostile.htm", page);
    HelpViewer viewer;
    for (auto _ : state) {
        if (viewer.open("./hostile.htm", -1, 0) == PageCheck::Accepted) {
            state.SkipWithError("the hostile page was accepted");
            return;
        }
    }
    state.counters["bytes"] = double(page.size());
}

// The page check of a typical help page (a heading, a few paragraphs with
// links, a list and an image), timed by the wall clock: the program's start,
// its parse and its answer, which every open waits for.
void BM_CheckTypicalPage(benchmark::State& state)
{
    firmware();
    const std::string page =
        html("<title>Help</title>", "<h1>Model setup</h1>" +
                                        repeat("<p>Some words of help text, <a href=\"x.htm\">a "
                                               "link</a> and more words.</p>",
                                               8) +
                                        "<ul>" + repeat("<li>an item</li>", 6) +
                                        "</ul><img src=\"picture.png\">");
    PageChecker checker;
    for (auto _ : state) {
        if (checker.check(page.c_str(), uint32_t(page.size()), nullptr) != PageCheck::Accepted) {
            state.SkipWithError("the typical page was refused");
            return;
        }
    }
    state.counters["bytes"] = double(page.size());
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
    benchmark::RegisterBenchmark("BM_RefusePage/WideCells", BM_RefusePage, WideCells.page(100000))
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
