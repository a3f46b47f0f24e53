#include "gui/help/PageChecker.h"

#include "graphics/FontFaces.h"
#include "gui/help/PageWork.h"
#include "platform/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <string_view>

namespace {

// The longest line the program writes: a style sheet's url.
constexpr size_t MaxLineLength = 8192;
constexpr std::string_view SheetRequest = "sheet ";
constexpr std::string_view PictureRequest = "picture ";
// What the sanitizers print first in a report.
constexpr std::string_view SanitizerReport = "Sanitizer";
constexpr std::string_view UndefinedBehaviour = "runtime error:";
// What the HTML parser prints when one of its assertions fails.
constexpr std::string_view FailedAssertion = "Assertion";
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

// A fault of the program's own, not one of its limits or the parser's known
// failed assertions.
bool isFault(const ProgramRun& run, ProgramEnd end, const std::string& errors)
{
    if (errors.find(SanitizerReport) != std::string::npos ||
        errors.find(UndefinedBehaviour) != std::string::npos)
        return true;
    if (end != ProgramEnd::Signalled)
        return false;
    const int signal = run.signal();
    return signal != SIGXCPU && signal != SIGKILL &&
           !(signal == SIGABRT && errors.find(FailedAssertion) != std::string::npos);
}

} // namespace

const PagePicture* PageChecker::picture(const char* src) const
{
    const auto found = pictures_.find(std::string_view(src));
    return found == pictures_.end() || found->second.path.empty() ? nullptr : &found->second;
}

bool PageChecker::answerPicture(const std::string& src, const PictureReader& readPicture,
                                std::string* answer, PageCheck* refusal)
{
    *answer = "none\n";
    auto known = pictures_.find(src);
    if (known == pictures_.end()) {
        PagePicture picture;
        if (!readPicture || !readPicture(src, &picture)) {
            pictures_.emplace(src, PagePicture{});
            return true;
        }
        const uint64_t pixels = uint64_t(picture.width) * uint64_t(picture.height);
        if (pixels > page_limits::MaxPicturePixels) {
            *refusal = PageCheck::PictureTooLarge;
            return false;
        }
        if (pictureFiles_.insert(picture.path).second)
            picturePixels_ += pixels;
        if (picturePixels_ > page_limits::MaxPagePicturePixels) {
            *refusal = PageCheck::PicturesTooLarge;
            return false;
        }
        known = pictures_.emplace(src, std::move(picture)).first;
    }
    const PagePicture& picture = known->second;
    if (!picture.path.empty())
        *answer = "picture " + std::to_string(picture.width) + " " +
                  std::to_string(picture.height) + "\n";
    return true;
}

void PageChecker::adopt(const PageFigures& figures, std::vector<Sheet> sheets, Pictures pictures)
{
    figures_ = figures;
    sheets_ = std::move(sheets);
    pictures_ = std::move(pictures);
    pictureFiles_.clear();
    picturePixels_ = 0;
    errors_.clear();
    faulted_ = false;
}

const char* PageChecker::fontsArgument()
{
    return selectedLanguageIsChinese()    ? ChineseFontsArgument
           : selectedLanguageIsJapanese() ? JapaneseFontsArgument
                                          : nullptr;
}

PageCheck PageChecker::check(const char* html, uint32_t size, const SheetReader& readSheet,
                             const PictureReader& readPicture)
{
    figures_ = PageFigures{};
    sheets_.clear();
    pictures_.clear();
    pictureFiles_.clear();
    picturePixels_ = 0;
    errors_.clear();
    faulted_ = false;
    ProgramRun run;
    const ProgramLimits limits{CheckWallTime, CheckCpuSeconds, CheckAddressSpace};
    // The program measures text in the faces the viewer's fonts take.
    const char* const arguments[] = {fontsArgument(), nullptr};
    if (!run.start(Program, arguments, limits))
        return PageCheck::CheckUnavailable;
    const std::string header = "page " + std::to_string(size) + "\n";
    bool answered = false;
    PageCheck refusal = PageCheck::Accepted;
    std::string line;
    std::string answer;
    if (run.write(header.data(), header.size()) && run.write(html, size)) {
        while (!answered && refusal == PageCheck::Accepted && run.readLine(&line, MaxLineLength)) {
            const char* extra = nullptr;
            size_t extraSize = 0;
            if (line == "end") {
                answered = true;
                continue;
            }
            if (line.starts_with(PictureRequest)) {
                if (!answerPicture(line.substr(PictureRequest.size()), readPicture, &answer,
                                   &refusal))
                    break;
            } else if (line.starts_with(SheetRequest)) {
                if (sheets_.size() >= page_limits::MaxStyleSheets) {
                    refusal = PageCheck::TooComplex;
                    break;
                }
                Sheet& sheet = sheets_.emplace_back();
                sheet.url = line.substr(SheetRequest.size());
                const SheetRead read =
                    readSheet ? readSheet(sheet.url, &sheet.text) : SheetRead::Missing;
                if (read == SheetRead::Refused) {
                    refusal = PageCheck::TooComplex;
                    break;
                }
                sheet.found = read == SheetRead::Found;
                answer =
                    sheet.found ? "sheet " + std::to_string(sheet.text.size()) + "\n" : "none\n";
                extra = sheet.text.data();
                extraSize = sheet.found ? sheet.text.size() : 0;
            } else if (!setFigure(&figures_, line)) {
                break;
            } else {
                continue;
            }
            if (!run.write(answer.data(), answer.size()) || !run.write(extra, extraSize))
                break;
        }
    }
    const PageCheck ending = endingCheck(run, answered);
    errors_ = run.errorOutput();
    faulted_ = isFault(run, run.finish(), errors_);
    if (refusal != PageCheck::Accepted)
        return refusal;
    return ending == PageCheck::Accepted ? judgePage(figures_) : ending;
}
