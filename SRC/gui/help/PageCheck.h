#pragma once

// What the help viewer accepts of a page: limits it checks before the page
// is parsed, so that opening, parsing and laying out any page stays well
// within the time bound of application calls and its memory stays bounded.
// The layout library's cost does not follow the file size alone (deep
// nesting, formatting elements reopened in every paragraph, wide table
// cells, floats and style rules over many elements all cost more than their
// bytes), so the check estimates the work of a page from its elements, text
// and style sheets (PageScan) and compares it with a budget measured by
// bench/HelpBench.cpp.

#include <cstdint>

enum class PageCheck : uint8_t
{
    Accepted = 0,
    Unreadable,  // missing, unreadable or out of memory
    TooLarge,    // the file is larger than MaxPageBytes
    TooDeep,     // elements nest deeper than MaxDepth
    TooComplex,  // the estimated work exceeds the budget, or too many or too
                 // large style sheets
    Unsupported, // svg, math or template elements: the layout library shows
                 // none of them, and the HTML parser fails on some pages that
                 // mix them with tables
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
