#pragma once

// Judges a help page by the tree the HTML parser itself builds of it: the
// page goes to the page check program (SRC/pagecheck), started through
// platform/ProgramRun with limits on its CPU time, memory and wall time,
// which parses it as the viewer would and reports the figures of the tree
// (gui/help/PageFigures.h); the style sheets the parser asks for are read
// here and handed over, and kept so that the viewer's own parse gets the
// very same texts. A program that fails, passes a limit or answers nonsense
// refuses the page, with the reason. The caller waits at most CheckWallTime.

#include "gui/help/PageCheck.h"
#include "gui/help/PageFigures.h"
#include "platform/AddressSanitizer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PageChecker
{
public:
    // The program's file name in the program folder.
    static constexpr const char* Program = "rce-page-check";
    // Wall time of one check, of the order of an application call's bound;
    // the sanitizers slow the program's start and own code down about
    // tenfold, and their tests run many at once.
    static constexpr std::chrono::milliseconds CheckWallTime{RCE_ADDRESS_SANITIZER ? 3000 : 200};
    static constexpr int CheckCpuSeconds = 1;
    // The address space of the program; the sanitizer reserves terabytes of
    // it up front, so a sanitized build leaves it unlimited and relies on
    // the time limits.
    static constexpr uint64_t CheckAddressSpace = RCE_ADDRESS_SANITIZER ? 0 : 512ull << 20;

    enum class SheetRead
    {
        Found,
        Missing, // the page goes on without it
        Refused, // past the limits: the page is refused
    };
    // Reads the style sheet at a url the page gives into *text.
    using SheetReader = std::function<SheetRead(const std::string& url, std::string* text)>;

    struct Sheet
    {
        std::string url;
        std::string text;
        bool found = false;
    };

    // The page's HTML (zero-terminated at size); Accepted or why not. Without
    // a reader every linked sheet is missing.
    PageCheck check(const char* html, uint32_t size, const SheetReader& readSheet);

    // Of the last check: the figures the program reported, the estimated
    // microseconds of work, and the sheets read for it in the order asked.
    const PageFigures& figures() const { return figures_; }
    double work() const;
    const std::vector<Sheet>& sheets() const { return sheets_; }

private:
    PageFigures figures_;
    std::vector<Sheet> sheets_;
};
