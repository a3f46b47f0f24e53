// Runs the page check's own parse, layout and drawing (SRC/pagecheck) on
// arbitrary bytes in this process, so that the fuzzer follows its coverage.
// The input is the page up to its first zero byte and, after it, the bytes
// of its pictures: every picture the page names ("*.png" or "*.jpg") gets
// them, its header read and decoded as the viewer would, and is then laid
// out and drawn at the sizes the header gives; the page's linked sheets are
// the input itself. The HTML parser fails an assertion on some pages, which
// ends the check program (a refusal); each input is first parsed in a
// child process, and one that ends it is left there. Pages nested deeper
// than LayoutDepth are only parsed: nested table boxes make the layout's
// work grow by a factor with every level, which the check program stops at
// its counted limit, not this target.
#include "graphics/ImageFile.h"
#include "gui/help/PageCheck.h"
#include "pagecheck/PageLayoutCheck.h"
#include "pagecheck/TreeFigures.h"

#include <gumbo.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int LayoutDepth = 12;

class InputSource : public PageSource
{
public:
    InputSource(const std::string& input, const std::string& pictureBytes)
        : input_(input), pictureBytes_(pictureBytes)
    {
    }
    std::string sheet(const std::string&) override { return input_; }
    std::vector<std::optional<PagePicture>>
    pictures(const std::vector<std::string>& sources) override
    {
        std::vector<std::optional<PagePicture>> pictures;
        for (const std::string& src : sources)
            pictures.push_back(picture(src));
        return pictures;
    }

private:
    // The picture bytes as the file `src` names, judged and decoded as the
    // page check and the viewer judge and decode a picture file.
    std::optional<PagePicture> picture(const std::string& src) const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(pictureBytes_.data());
        PictureHeader header;
        if (readPictureHeader(src.c_str(), bytes, pictureBytes_.size(), &header) != 0 ||
            uint64_t(header.width) * header.height > page_limits::MaxPicturePixels)
            return std::nullopt;
        ImageData image;
        decodePicture(bytes, pictureBytes_.size(), header, image);
        PagePicture picture;
        picture.path = src;
        picture.width = int(header.width);
        picture.height = int(header.height);
        picture.decodedWidth = int(header.decodedWidth);
        picture.decodedHeight = int(header.decodedHeight);
        picture.bitsPerPixel = header.bitsPerPixel;
        picture.png = header.png;
        return picture;
    }

    const std::string& input_;
    const std::string& pictureBytes_;
};

GumboOutput* parse(const std::string& page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return gumbo_parse_with_options(&options, page.c_str(), page.size());
}

// False when the parser ends a process on the page.
bool parserSurvives(const std::string& page)
{
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        gumbo_destroy_output(&kGumboDefaultOptions, parse(page));
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

int depthOf(const std::string& page)
{
    PageFigures figures;
    GumboOutput* tree = parse(page);
    addTreeFigures(*tree, &figures);
    gumbo_destroy_output(&kGumboDefaultOptions, tree);
    return int(figures.depth);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (startLayoutCheck(), true);
    (void)started;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t end = std::min(input.find('\0'), input.size());
    const std::string page = input.substr(0, end);
    const std::string pictureBytes = end < input.size() ? input.substr(end + 1) : std::string();
    if (!parserSurvives(page) || depthOf(page) > LayoutDepth)
        return 0;
    InputSource source(page, pictureBytes);
    checkPageLayout(page, source);
    return 0;
}
