// Scans arbitrary bytes as a help page (HTML and plain text) and as a style
// sheet of it: every scan ends, a page the check accepts nests and costs
// within the limits, and the HTML parser the viewer uses reads it without
// failing (it ends the process on a failed assertion).
#include "gui/help/PageScan.h"

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<uint32_t>(size);
    PageScan scan;
    if (scan.scanHtml(text, length) == PageCheck::Accepted) {
        if (scan.figures().depth > page_limits::MaxDepth ||
            scan.work() > page_limits::WorkBudgetMicros)
            std::abort();
        GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, text, size);
        gumbo_destroy_output(&kGumboDefaultOptions, parsed);
        scan.addStyleSheet(text, length);
    }
    scan.scanText(text, length);
    return 0;
}
