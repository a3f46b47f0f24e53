#pragma once

// Estimates, before a page is parsed, what the layout library will build of
// it and how long that takes, in one pass over the page text that never
// builds the page: the elements with the ones the HTML parser adds (html,
// body, table bodies and rows, formatting elements it reopens in every
// paragraph), the deepest nesting, the words and spaces of the text, the
// table grid cells, and the work of the page's style rules over its
// elements. The estimate errs on the side of more work and deeper nesting,
// so that a page it accepts is laid out within the budget.
//
// The costs behind the estimate are measured by bench/HelpBench.cpp on the
// pages each of them governs.

#include "gui/help/PageCheck.h"
#include "gui/help/PageTags.h"

#include <cstdint>

// The elements of one name: how many, and the deepest of them.
struct TagFigures
{
    uint32_t count = 0;
    uint16_t deepest = 0;
};

// What a page makes the layout library build, as PageScan estimates it.
struct PageFigures
{
    uint32_t elements = 0;                 // element nodes, with those the parser adds
    uint32_t words = 0;                    // text nodes: words and characters of other scripts
    uint32_t spaces = 0;                   // white-space characters of the text
    uint16_t depth = 0;                    // deepest nesting, html and body included
    uint32_t mostChildren = 0;             // most child nodes of one element
    uint32_t floats = 0;                   // elements a style may float
    uint32_t cells = 0;                    // table grid cells: rows x widest row of each table
    uint32_t classed = 0;                  // elements with a class attribute
    uint32_t named = 0;                    // elements with an id attribute
    uint8_t styleSheets = 0;               // style elements, linked and imported sheets
    TagFigures tags[page_tags::Count + 1]; // by tag identifier, Other last
    double pageWork = 0;                   // microseconds: elements, text, attributes, cells
    double styleWork = 0;                  // microseconds: style rules over the elements
};

class PageScan
{
public:
    // An HTML page: its markup and text, then its style elements.
    // Accepted, TooDeep or TooComplex; the figures hold what was seen up to
    // a refusal.
    PageCheck scanHtml(const char* text, uint32_t size);
    // A plain-text page, shown preformatted: Accepted or TooComplex.
    PageCheck scanText(const char* text, uint32_t size);
    // A style sheet the page links or imports, met while it is parsed:
    // Accepted, or TooComplex when it is one sheet too many, larger than
    // MaxStyleSheetBytes or its rules take the page past the budget.
    PageCheck addStyleSheet(const char* css, uint32_t size);

    const PageFigures& figures() const { return figures_; }
    // Estimated microseconds of parsing and laying out the whole page.
    double work() const;

private:
    PageCheck checkWork() const;

    PageFigures figures_;
};
