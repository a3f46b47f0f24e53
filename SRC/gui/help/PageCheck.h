#pragma once

// What the help viewer accepts of a page: limits judged on the tree the HTML
// parser itself builds of the page, in the page check program
// (SRC/pagecheck), before the viewer parses the page, so that opening,
// parsing and laying out any page stays well within the time bound of
// application calls and its memory stays bounded. The layout library's cost
// does not follow the file size alone (deep nesting, wide table cells,
// floats and style rules over many elements all cost more than their
// bytes), so the work of a page is estimated from the figures of its tree
// and style sheets (PageWork.h) and compared with a budget measured by
// bench/HelpBench.cpp.

#include <chrono>
#include <cstdint>

enum class PageCheck : uint8_t
{
    Accepted = 0,
    Unreadable,       // missing, unreadable or out of memory
    TooLarge,         // the file is larger than MaxPageBytes
    TooDeep,          // elements nest deeper than MaxDepth
    TooComplex,       // the estimated work exceeds the budget, or too many or too
                      // large style sheets
    Unsupported,      // svg, math or template elements: the layout library shows
                      // none of them
    ParserFailed,     // the check program ended on a signal (the HTML parser
                      // fails an assertion on some pages) or answered nonsense
    CheckTimedOut,    // the check program passed its wall or CPU time
    CheckOutOfMemory, // the check program passed its memory
    CheckUnavailable, // the check program could not be started
};

namespace page_limits {

// Bytes of a page file (HTML or plain text).
inline constexpr uint32_t MaxPageBytes = 64 * 1024;
// Levels of nested elements, counting the document's own html and body.
inline constexpr int MaxDepth = 32;
// Style sheets of one page: its style elements, linked and imported sheets.
inline constexpr int MaxStyleSheets = 8;
// Bytes of one linked or imported style sheet.
inline constexpr uint32_t MaxStyleSheetBytes = 64 * 1024;
// Estimated microseconds of parsing and laying out one page on the machine
// the costs were measured on: well below the 100 ms of an application call.
inline constexpr double WorkBudgetMicros = 20000;

} // namespace page_limits

// The line the viewer shows for a refused page, null for Accepted and
// Unreadable (which show "Error opening file" alone).
const char* pageRefusalText(PageCheck check);
