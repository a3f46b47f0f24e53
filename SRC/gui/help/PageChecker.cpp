/*
 * Drives the page check program as a conversation of lines. start() sends the page's length and
 * HTML, then each poll() takes the lines that have arrived: requests for style sheets and pictures
 * are answered from PageFiles and kept, and figures are stored. Once "end" has been read and the
 * program has ended, finish() turns its exit, the figures and the picture sizes into the verdict.
 * A refusal made on this side while answering cuts the run short. The verdict leaves Pending once
 * per check, and what was gathered stays readable until the next start(), adopt() or clear().
 */
#include "gui/help/PageChecker.h"

#include "graphics/FontFaces.h"
#include "graphics/ImageFile.h"
#include "gui/help/PageVerdict.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace {

// The longest line the program writes: a style sheet's url.
constexpr size_t MaxLineLength = 8192;
// The trailing space is part of the request: what follows it, spaces included, is the url or
// source.
constexpr std::string_view SheetRequest = "sheet ";
constexpr std::string_view PictureRequest = "picture ";
// What the sanitizers print first in a report.
constexpr std::string_view SanitizerReport = "Sanitizer";
constexpr std::string_view UndefinedBehaviour = "runtime error:";
// What the HTML parser prints when one of its assertions fails.
constexpr std::string_view FailedAssertion = "Assertion";
// The program's exit status when it ran out of memory.
constexpr int ProgramOutOfMemory = 3;

// Shared by all checkers: start() raises it once the program runs, and cancel() lowers it when it
// drops that run.
int runningChecks = 0;
// What one poll reads of a page's picture files at most, so that a page
// naming many pictures holds no tick long; the rest waits for the next.
constexpr size_t FilesPerPoll = 16;
// Tested before a line is taken, so one large file may pass it; the poll then stops at the next
// test.
constexpr uint64_t FileBytesPerPoll = 1u << 20;

// False for a name not in PageFigureFields or a value that is not wholly a number, which makes the
// line nonsense to answer(). "depth 7" sets figures->depth to 7; "depth 7x" fails because strtod
// stops at the x.
bool setFigure(PageFigures* figures, std::string_view line)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view name = line.substr(0, space);
    for (const PageFigureField& field : PageFigureFields) {
        if (field.name == name) {
            // strtod needs a terminated string, which a string_view does not promise.
            const std::string value(line.substr(space + 1));
            char* end = nullptr;
            figures->*field.value = std::strtod(value.c_str(), &end);
            return end && *end == '\0' && !value.empty();
        }
    }
    return false;
}

// "picture-bytes <file> <bytes>".
bool setPictureBytes(std::map<int, uint64_t>* bytes, const std::string& line)
{
    const std::string prefix = std::string(PictureBytesFigure) + " ";
    if (!line.starts_with(prefix))
        return false;
    char* end = nullptr;
    const long file = std::strtol(line.c_str() + prefix.size(), &end, 10);
    // In "picture-bytes 2 40960" the first number ends at the space, leaving file 2, and the count
    // must then run to the end of the line.
    if (*end != ' ')
        return false;
    const char* value = end + 1;
    const unsigned long long count = std::strtoull(value, &end, 10);
    if (end == value || *end != '\0')
        return false;
    (*bytes)[int(file)] = count;
    return true;
}

// The program's own limits come before its answers: exit status 0 accepts only if "end" was read,
// so a program that stops early with status 0 still counts as failed.
PageCheck endingCheck(const ProgramRun& run, bool answered)
{
    switch (run.end()) {
    case ProgramEnd::NotStarted:
        return PageCheck::CheckUnavailable;
    case ProgramEnd::TimedOut:
        return PageCheck::CheckTimedOut;
    case ProgramEnd::Signalled:
        // The kernel sends SIGXCPU at the soft CPU limit and SIGKILL at the hard one, so both are
        // read as time running out.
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
bool isFault(const ProgramRun& run, const std::string& errors)
{
    // A sanitizer's report counts however the program ended, even with a normal exit.
    if (errors.find(SanitizerReport) != std::string::npos ||
        errors.find(UndefinedBehaviour) != std::string::npos)
        return true;
    if (run.end() != ProgramEnd::Signalled)
        return false;
    const int signal = run.signal();
    return signal != SIGXCPU && signal != SIGKILL &&
           !(signal == SIGABRT && errors.find(FailedAssertion) != std::string::npos);
}

} // namespace

int PageChecker::running()
{
    return runningChecks;
}

const PagePicture* PageChecker::picture(const char* src) const
{
    const auto found = pictures_.find(std::string_view(src));
    return found == pictures_.end() || found->second.path.empty() ? nullptr : &found->second;
}

const std::string* PageChecker::pictureBytes(const std::string& path) const
{
    const auto found = files_.find(path);
    return found == files_.end() || found->second.read != PageFiles::PictureRead::Read
               ? nullptr
               : &found->second.bytes;
}

// Cancels first, so that a run still held is taken off the count before the rest is reset.
void PageChecker::clear()
{
    cancel();
    answered_ = false;
    verdict_ = PageCheck::Unreadable;
    figures_ = PageFigures{};
    sheets_.clear();
    pictures_.clear();
    files_.clear();
    pictureBytes_.clear();
    pictureBytesTotal_ = 0;
    fileBytes_ = 0;
    refusedFile_.clear();
    errors_.clear();
    faulted_ = false;
}

// Does nothing to the count without a run, so it may be called repeatedly. It leaves verdict_
// alone: callers set that themselves.
void PageChecker::cancel()
{
    if (run_)
        --runningChecks;
    run_.reset();
    pageFiles_ = nullptr;
}

void PageChecker::adopt(PageCheck verdict, const PageFigures& figures, std::vector<Sheet> sheets,
                        Pictures pictures, PictureFiles files, std::string refusedFile,
                        uint64_t pictureBytes)
{
    // Clears the previous check first; answered_, errors_ and pictureBytes_ stay empty, and only
    // the pictures' total is carried over.
    clear();
    verdict_ = verdict;
    figures_ = figures;
    sheets_ = std::move(sheets);
    pictures_ = std::move(pictures);
    files_ = std::move(files);
    refusedFile_ = std::move(refusedFile);
    pictureBytesTotal_ = pictureBytes;
}

const char* PageChecker::fontsArgument()
{
    return selectedLanguageIsChinese()    ? ChineseFontsArgument
           : selectedLanguageIsJapanese() ? JapaneseFontsArgument
                                          : nullptr;
}

PageCheck PageChecker::start(const char* html, uint32_t size, PageFiles& files)
{
    clear();
    run_ = std::make_unique<ProgramRun>();
    const ProgramLimits limits{CheckWallTime, CheckCpuSeconds, CheckAddressSpace};
    // The program measures text in the faces the viewer's fonts take.
    const char* const arguments[] = {fontsArgument(), nullptr};
    // For Latin faces the first argument is already the null that ends the list. On failure run_
    // is dropped before it was counted, so cancel() will not lower the count for it.
    if (!run_->start(Program, arguments, limits)) {
        run_.reset();
        verdict_ = PageCheck::CheckUnavailable;
        return verdict_;
    }
    ++runningChecks;
    pageFiles_ = &files;
    // The size goes ahead of the HTML so the program can tell where the page ends, as in "page
    // 1234" and then 1234 bytes.
    const std::string header = "page " + std::to_string(size) + "\n";
    run_->send(header.data(), header.size());
    run_->send(html, size);
    verdict_ = PageCheck::Pending;
    return poll();
}

// The first refusal stands: later ones find the verdict no longer Pending and change neither it
// nor the file named.
void PageChecker::refuse(PageCheck verdict, const std::string& file)
{
    if (verdict_ == PageCheck::Pending) {
        verdict_ = verdict;
        refusedFile_ = file;
    }
}

bool PageChecker::answerSheet(const std::string& url)
{
    // Each request takes a place, a repeated url or a missing sheet included; with a limit of 8
    // the ninth request refuses the page.
    if (sheets_.size() >= page_limits::MaxStyleSheets) {
        refuse(PageCheck::TooManySheets, url);
        return false;
    }
    Sheet& sheet = sheets_.emplace_back();
    sheet.url = url;
    const PageFiles::SheetRead read = pageFiles_->readSheet(sheet.url, &sheet.text);
    if (read == PageFiles::SheetRead::Refused) {
        refuse(PageCheck::TooManySheets, url);
        return false;
    }
    sheet.found = read == PageFiles::SheetRead::Found;
    if (!sheet.found)
        sheet.text.clear();
    // The length line is followed by exactly that many bytes. A missing sheet sends "none" alone,
    // which is why its text was cleared above.
    const std::string answer =
        sheet.found ? "sheet " + std::to_string(sheet.text.size()) + "\n" : "none\n";
    run_->send(answer.data(), answer.size());
    run_->send(sheet.text.data(), sheet.text.size());
    return true;
}

// Each source is resolved once and each path read once; a repeated source gets the same answer
// again. Two sources that resolve to one path share its bytes and its number, so the program can
// count the file once.
bool PageChecker::answerPicture(const std::string& src)
{
    auto known = pictures_.find(src);
    if (known == pictures_.end()) {
        PagePicture picture;
        if (pageFiles_->resolvePicture(src, &picture.path)) {
            auto file = files_.find(picture.path);
            if (file == files_.end()) {
                PictureFile read;
                // Taken before the insertion, so numbers run 0, 1, 2; a file that could not be
                // read uses one too.
                read.number = int(files_.size());
                read.read = pageFiles_->readPicture(picture.path, &read.bytes);
                fileBytes_ += read.bytes.size();
                file = files_.emplace(picture.path, std::move(read)).first;
                if (fileBytes_ > page_limits::MaxPagePictureFileBytes) {
                    refuse(PageCheck::PicturesTooLarge, picture.path);
                    return false;
                }
            }
            PictureHeader header;
            const std::string& bytes = file->second.bytes;
            // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32. 2048
            // by 1024 is exactly the limit and passes; 2048 by 1025 is refused.
            if (file->second.read == PageFiles::PictureRead::TooLarge ||
                (file->second.read == PageFiles::PictureRead::Read &&
                 readPictureHeader(picture.path.c_str(),
                                   reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   &header) == 0 &&
                 uint64_t(header.width) * header.height > page_limits::MaxPicturePixels)) {
                refuse(PageCheck::PictureTooLarge, picture.path);
                return false;
            }
            // Without a width from the header the path is cleared, which marks the picture as one
            // the page goes on without.
            if (header.width > 0) {
                picture.width = int(header.width);
                picture.height = int(header.height);
                picture.file = file->second.number;
                picture.decodedWidth = int(header.decodedWidth);
                picture.decodedHeight = int(header.decodedHeight);
                picture.bitsPerPixel = header.bitsPerPixel;
                picture.png = header.png;
            } else {
                picture.path.clear();
            }
        }
        known = pictures_.emplace(src, std::move(picture)).first;
    }
    const PagePicture& p = known->second;
    const std::string answer =
        p.path.empty() ? "none\n"
                       : "picture " + std::to_string(p.width) + " " + std::to_string(p.height) +
                             " " + std::to_string(p.file) + " " + std::to_string(p.decodedWidth) +
                             " " + std::to_string(p.decodedHeight) + " " +
                             std::to_string(p.bitsPerPixel) + " " + (p.png ? "1" : "0") + "\n";
    run_->send(answer.data(), answer.size());
    return true;
}

bool PageChecker::answer(const std::string& line)
{
    if (line == "end") {
        answered_ = true;
        return true;
    }
    // "picture-bytes ..." does not match here, since a '-' stands where the request has its space;
    // it falls through to the figures below.
    if (line.starts_with(PictureRequest))
        return answerPicture(line.substr(PictureRequest.size()));
    if (line.starts_with(SheetRequest))
        return answerSheet(line.substr(SheetRequest.size()));
    return setPictureBytes(&pictureBytes_, line) || setFigure(&figures_, line);
}

PageCheck PageChecker::poll()
{
    if (verdict_ != PageCheck::Pending || !run_)
        return verdict_;
    std::string line;
    bool tooLong = false;
    const size_t filesBefore = files_.size();
    const uint64_t bytesBefore = fileBytes_;
    // Lines after "end" are not taken. When a file budget runs out, unread lines stay with the run
    // for the next poll.
    while (!answered_ && files_.size() - filesBefore < FilesPerPoll &&
           fileBytes_ - bytesBefore < FileBytesPerPoll &&
           run_->takeLine(&line, MaxLineLength, &tooLong)) {
        if (!answer(line)) {
            refuse(PageCheck::ParserFailed, "");
            break;
        }
    }
    if (tooLong)
        refuse(PageCheck::ParserFailed, "");
    if (verdict_ != PageCheck::Pending) {
        // Refused here: the program's ending decides no more.
        errors_ = run_->errorOutput();
        cancel();
        return verdict_;
    }
    if (!run_->ended())
        return PageCheck::Pending;
    // finish() reads the exit and error output from run_, so the run is released only afterwards.
    verdict_ = finish();
    cancel();
    return verdict_;
}

PageCheck PageChecker::finish()
{
    errors_ = run_->errorOutput();
    faulted_ = isFault(*run_, errors_);
    const PageCheck ending = endingCheck(*run_, answered_);
    if (ending != PageCheck::Accepted)
        return ending;
    // Pictures the viewer could not hold are named before what drawing them
    // would cost.
    const PageCheck judged = judgePage(figures_);
    // Too much drawing is held back while the pictures are judged; any other refusal is final
    // here.
    if (judged != PageCheck::Accepted && judged != PageCheck::TooMuchDrawing)
        return judged;
    // The file to name if the total is too large: the one needing most, or on a tie the first by
    // source name.
    const std::string* largest = nullptr;
    uint64_t largestBytes = 0;
    for (const auto& [src, picture] : pictures_) {
        const auto bytes = pictureBytes_.find(picture.file);
        if (picture.path.empty() || bytes == pictureBytes_.end())
            continue;
        if (bytes->second > largestBytes || !largest) {
            largest = &picture.path;
            largestBytes = bytes->second;
        }
    }
    // Summed by file number, not by source, so a file the page names twice counts once. Files of
    // 1.5 MiB and 0.75 MiB pass the 2 MiB limit together, and the larger is named.
    for (const auto& [file, bytes] : pictureBytes_)
        pictureBytesTotal_ += bytes;
    if (pictureBytesTotal_ > page_limits::MaxPagePictureBytes) {
        refusedFile_ = largest ? *largest : std::string();
        return PageCheck::PicturesTooLarge;
    }
    // Either Accepted or the drawing refusal held back above.
    return judged;
}
