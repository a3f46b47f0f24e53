#pragma once

// Judges a help page by the work of the HTML parser and the layout library
// themselves: the page goes to the page check program (SRC/pagecheck),
// started through platform/ProgramRun with limits on its CPU time, memory
// and wall time, which parses the page, lays it out as the viewer would and
// reports the figures of the tree and the time its layout took
// (gui/help/PageFigures.h). The style sheets the parser asks for are read
// here and handed over, and kept so that the viewer's own parse gets the
// very same texts; the pictures it names are resolved and their sizes read
// from their files here, and kept for the viewer's layout and drawing. A
// program that fails, passes a limit or answers nonsense refuses the page,
// with the reason; its error output is kept. The caller waits at most
// CheckWallTime.

#include "gui/help/HelpLayoutContainer.h"
#include "gui/help/PageCheck.h"
#include "gui/help/PageFigures.h"
#include "platform/AddressSanitizer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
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
    // Resolves a picture the page names and reads its size from its file
    // into *picture; false when it has none (the page goes on without it).
    using PictureReader = std::function<bool(const std::string& src, PagePicture* picture)>;

    struct Sheet
    {
        std::string url;
        std::string text;
        bool found = false;
    };

    // The page's HTML (zero-terminated at size); Accepted or why not. Without
    // a reader every linked sheet, or every picture, is missing.
    PageCheck check(const char* html, uint32_t size, const SheetReader& readSheet,
                    const PictureReader& readPicture = {});

    // Every picture the program asked for, by the source the page names it
    // with; one the page goes on without has no path.
    using Pictures = std::map<std::string, PagePicture, std::less<>>;

    // Of the last check: the figures the program reported, the CPU
    // microseconds its layout took, the sheets read for it in the order
    // asked, and the pictures by the source the page names them with (null
    // for one the page goes on without).
    const PageFigures& figures() const { return figures_; }
    double work() const { return figures_.layoutMicros; }
    const std::vector<Sheet>& sheets() const { return sheets_; }
    const Pictures& pictures() const { return pictures_; }
    const PagePicture* picture(const char* src) const;
    // Takes what an earlier check of the unchanged page found as the last
    // check's (gui/help/CheckedPages.h); the program did not run for it.
    void adopt(const PageFigures& figures, std::vector<Sheet> sheets, Pictures pictures);
    // The program's argument for the faces the viewer's text takes, or null;
    // a verdict holds for the faces it was measured in.
    static const char* fontsArgument();
    // The start of the program's error output, and whether the program
    // ended on a fault of its own: a sanitizer's report, or a signal other
    // than its limits' and the HTML parser's failed assertion.
    const std::string& programErrors() const { return errors_; }
    bool programFaulted() const { return faulted_; }

private:
    // Answers the program's request for a picture; false when the page is
    // refused for it (*refusal set).
    bool answerPicture(const std::string& src, const PictureReader& readPicture,
                       std::string* answer, PageCheck* refusal);

    PageFigures figures_;
    std::vector<Sheet> sheets_;
    Pictures pictures_;
    std::set<std::string> pictureFiles_;
    uint64_t picturePixels_ = 0;
    std::string errors_;
    bool faulted_ = false;
};
