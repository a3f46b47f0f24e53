#pragma once

// Judges a help page by the work of the HTML parser and the layout library
// themselves: the page goes to the page check program (SRC/pagecheck),
// started through platform/ProgramRun, which parses the page, lays it out
// and draws it as the viewer would, counting that work, and reports its
// figures (gui/help/PageFigures.h). Nothing waits on the program: start()
// sends the page, and poll() answers what the program asked since and
// reads its verdict once it is there.
//
// The check reads the page's files once, for the viewer too: the style
// sheets the parser asks for, and the files of the pictures it names, are
// read from the working folder through the page's PageFiles as the program
// asks for them, and kept (the snapshot): the viewer parses the sheets'
// texts and decodes the pictures' bytes it holds, never the folder's files
// again. Each picture's header is read here; one of more than
// page_limits::MaxPicturePixels or MaxPictureFileBytes refuses the page,
// and so do files of more than MaxPagePictureFileBytes in all and pictures
// the viewer would need more than MaxPagePictureBytes for (the program
// reports what each file needs). A refusal for a file names it
// (refusedFile). One poll reads a few files at most.
//
// The program's CPU time, memory and wall time are limited only as a safety
// net against a runaway program: a page within the counted limits never
// reaches them, even on a sanitized build on a busy machine. A program that
// fails, passes a limit or answers nonsense refuses the page, with the
// reason; its error output is kept.

#include "gui/help/HelpLayoutContainer.h"
#include "gui/help/PageCheck.h"
#include "gui/help/PageFigures.h"
#include "platform/ProgramRun.h"
#include "platform/SanitizedBuild.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Where a page's files come from: resolved against the page's folder and
// confined to the working folder by the viewer.
class PageFiles
{
public:
    enum class SheetRead
    {
        Found,
        Missing, // the page goes on without it
        Refused, // past the limits: the page is refused
    };
    enum class PictureRead
    {
        Read,
        Missing,  // the page goes on without it
        TooLarge, // more than page_limits::MaxPictureFileBytes
    };

    // Reads the style sheet at a url the page gives into *text.
    virtual SheetRead readSheet(const std::string& url, std::string* text) = 0;
    // The file of a picture the page names; false when it names none.
    virtual bool resolvePicture(const std::string& src, std::string* path) = 0;
    // Reads a picture's file into *bytes.
    virtual PictureRead readPicture(const std::string& path, std::string* bytes) = 0;

protected:
    ~PageFiles() = default;
};

class PageChecker
{
public:
    // The program's file name in the program folder.
    static constexpr const char* Program = "rce-page-check";
    // The safety net: far beyond what a page within the limits takes, on a
    // sanitized build on a machine busy with four times its cores' work.
    static constexpr std::chrono::milliseconds CheckWallTime{SanitizedBuild ? 120000 : 10000};
    static constexpr int CheckCpuSeconds = SanitizedBuild ? 30 : 3;
    // The address space of the program; the sanitizers reserve terabytes of
    // it up front, so a sanitized build leaves it unlimited and relies on
    // the time limits.
    static constexpr uint64_t CheckAddressSpace = SanitizedBuild ? 0 : 512ull << 20;

    struct Sheet
    {
        std::string url;
        std::string text;
        bool found = false;
        bool operator==(const Sheet&) const = default;
    };
    // A picture file as read for the check.
    struct PictureFile
    {
        PageFiles::PictureRead read = PageFiles::PictureRead::Missing;
        std::string bytes;
        int number = 0; // in the order the files were read
        bool operator==(const PictureFile&) const = default;
    };
    // Every picture the program asked for, by the source the page names it
    // with; one the page goes on without has no path.
    using Pictures = std::map<std::string, PagePicture, std::less<>>;
    // The files read for the pictures, by their paths.
    using PictureFiles = std::map<std::string, PictureFile, std::less<>>;

    PageChecker() = default;
    PageChecker(const PageChecker&) = delete;
    PageChecker& operator=(const PageChecker&) = delete;

    // Starts the check of the page's HTML (zero-terminated at size), whose
    // files `files` reads (it must outlive the check): Pending, or why the
    // check cannot run. Any check still running is dropped.
    PageCheck start(const char* html, uint32_t size, PageFiles& files);
    // Moves the check on without waiting: Pending while the program runs,
    // then the verdict (also verdict()).
    PageCheck poll();
    PageCheck verdict() const { return verdict_; }
    // Drops a running check.
    void cancel();

    // Of the last check: the figures the program reported, the sheets read
    // for it in the order asked, the pictures by the source the page names
    // them with, the files read for them, and the file a refusal is for
    // (empty: the page itself).
    const PageFigures& figures() const { return figures_; }
    const std::vector<Sheet>& sheets() const { return sheets_; }
    const Pictures& pictures() const { return pictures_; }
    const PictureFiles& pictureFiles() const { return files_; }
    const std::string& refusedFile() const { return refusedFile_; }
    // The picture the page names by `src`, null when it has none.
    const PagePicture* picture(const char* src) const;
    // The bytes read for a picture's file, null when none were.
    const std::string* pictureBytes(const std::string& path) const;
    // The bytes the viewer may hold for all the page's pictures.
    uint64_t pictureBudget() const { return pictureBytesTotal_; }
    // Takes what an earlier check of the unchanged page found as this
    // check's (gui/help/CheckedPages.h); the program did not run for it.
    void adopt(PageCheck verdict, const PageFigures& figures, std::vector<Sheet> sheets,
               Pictures pictures, PictureFiles files, std::string refusedFile,
               uint64_t pictureBytes);
    // The program's argument for the faces the viewer's text takes, or null;
    // a verdict holds for the faces it was measured in.
    static const char* fontsArgument();
    // The start of the program's error output, and whether the program
    // ended on a fault of its own: a sanitizer's report, or a signal other
    // than its limits' and the HTML parser's failed assertion.
    const std::string& programErrors() const { return errors_; }
    bool programFaulted() const { return faulted_; }
    // Checks running now, in any checker.
    static int running();

private:
    void clear();
    // Answers one line of the program; false when the page is refused or
    // the line is nonsense.
    bool answer(const std::string& line);
    bool answerSheet(const std::string& url);
    bool answerPicture(const std::string& src);
    // The verdict once the program ended.
    PageCheck finish();
    void refuse(PageCheck verdict, const std::string& file);

    std::unique_ptr<ProgramRun> run_;
    PageFiles* pageFiles_ = nullptr;
    bool answered_ = false;
    PageCheck verdict_ = PageCheck::Unreadable;
    PageFigures figures_;
    std::vector<Sheet> sheets_;
    Pictures pictures_;
    PictureFiles files_;
    std::map<int, uint64_t> pictureBytes_;
    uint64_t pictureBytesTotal_ = 0;
    uint64_t fileBytes_ = 0; // of the picture files read
    std::string refusedFile_;
    std::string errors_;
    bool faulted_ = false;
};
