// Runs the page check's own parse and layout (SRC/pagecheck) on arbitrary
// bytes in this process, so that the fuzzer follows its coverage: the page's
// linked sheets are the input itself, its pictures 64 x 48. The HTML
// parser fails an assertion on some pages, which ends the check program
// (a refusal); each input is first parsed in a child process, and one that
// ends it is left there. Pages nested deeper than LayoutDepth are only
// parsed: nested table boxes make the layout's work grow by a factor with
// every level, which the check program's limits stop, not this target.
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
constexpr int PictureWidth = 64;
constexpr int PictureHeight = 48;

class InputSource : public PageSource
{
public:
    explicit InputSource(const std::string& input) : input_(input) {}
    std::string sheet(const std::string&) override { return input_; }
    bool picture(const std::string&, int* width, int* height) override
    {
        *width = PictureWidth;
        *height = PictureHeight;
        return true;
    }

private:
    const std::string& input_;
};

GumboOutput* parse(const std::string& page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return gumbo_parse_with_options(&options, page.c_str(), std::strlen(page.c_str()));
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
    const std::string page(reinterpret_cast<const char*>(data), size);
    if (!parserSurvives(page) || depthOf(page) > LayoutDepth)
        return 0;
    InputSource source(page);
    checkPageLayout(page, source);
    return 0;
}
