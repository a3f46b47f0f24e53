#include "gui/help/PageChecker.h"

#include "gui/help/PageWork.h"
#include "platform/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <string_view>

namespace {

// The longest line the program writes: a style sheet's url.
constexpr size_t MaxLineLength = 8192;
constexpr std::string_view SheetRequest = "sheet ";
// The program's exit status when it ran out of memory.
constexpr int ProgramOutOfMemory = 3;

bool setFigure(PageFigures* figures, std::string_view line)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view name = line.substr(0, space);
    for (const PageFigureField& field : PageFigureFields) {
        if (field.name == name) {
            const std::string value(line.substr(space + 1));
            char* end = nullptr;
            figures->*field.value = std::strtod(value.c_str(), &end);
            return end && *end == '\0' && !value.empty();
        }
    }
    return false;
}

PageCheck endingCheck(ProgramRun& run, bool answered)
{
    switch (run.finish()) {
    case ProgramEnd::NotStarted:
        return PageCheck::CheckUnavailable;
    case ProgramEnd::TimedOut:
        return PageCheck::CheckTimedOut;
    case ProgramEnd::Signalled:
        return run.signal() == SIGXCPU || run.signal() == SIGKILL ? PageCheck::CheckTimedOut
                                                                  : PageCheck::ParserFailed;
    case ProgramEnd::Exited:
        if (run.exitCode() == ProgramOutOfMemory)
            return PageCheck::CheckOutOfMemory;
        return run.exitCode() == 0 && answered ? PageCheck::Accepted : PageCheck::ParserFailed;
    }
    return PageCheck::ParserFailed;
}

} // namespace

double PageChecker::work() const
{
    return estimatedPageWork(figures_);
}

PageCheck PageChecker::check(const char* html, uint32_t size, const SheetReader& readSheet)
{
    figures_ = PageFigures{};
    sheets_.clear();
    ProgramRun run;
    const ProgramLimits limits{CheckWallTime, CheckCpuSeconds, CheckAddressSpace};
    if (!run.start(Program, nullptr, limits))
        return PageCheck::CheckUnavailable;
    const std::string header = "page " + std::to_string(size) + "\n";
    bool answered = false;
    std::string line;
    if (run.write(header.data(), header.size()) && run.write(html, size)) {
        while (!answered && run.readLine(&line, MaxLineLength)) {
            if (line == "end") {
                answered = true;
            } else if (line.starts_with(SheetRequest)) {
                if (sheets_.size() >= page_limits::MaxStyleSheets)
                    return PageCheck::TooComplex; // the run ends with this object
                Sheet& sheet = sheets_.emplace_back();
                sheet.url = line.substr(SheetRequest.size());
                const SheetRead read =
                    readSheet ? readSheet(sheet.url, &sheet.text) : SheetRead::Missing;
                if (read == SheetRead::Refused)
                    return PageCheck::TooComplex;
                sheet.found = read == SheetRead::Found;
                const std::string answer =
                    sheet.found ? "sheet " + std::to_string(sheet.text.size()) + "\n" : "none\n";
                if (!run.write(answer.data(), answer.size()) ||
                    !run.write(sheet.text.data(), sheet.text.size()))
                    break;
            } else if (!setFigure(&figures_, line)) {
                break;
            }
        }
    }
    const PageCheck ending = endingCheck(run, answered);
    return ending == PageCheck::Accepted ? judgePage(figures_) : ending;
}
