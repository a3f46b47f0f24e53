#include "gui/help/PageWork.h"

namespace {

// Microseconds of parsing and laying out, on the machine the budget was
// measured on (bench/HelpBench.cpp measures each on the pages it governs).
constexpr double ElementWork = 24;          // an element with the master style sheet
constexpr double ElementDepthWork = 0.6;    // each level above it (inherited properties)
constexpr double AttributeWork = 1;         // an attribute kept
constexpr double InlineDeclarationWork = 9; // a declaration of a style attribute
constexpr double LinkWork = 40;             // a link the viewer restyles for its mark
constexpr double ImageWork = 50;            // an image looked up at its first draw
constexpr double TableCellWork = 25;        // a table cell laid out in its grid
constexpr double GridCellWork = 0.35;       // a cell of a table grid
constexpr double WordWork = 3;              // a text node
constexpr double WordDepthWork = 0.15;      // each level above a text node
constexpr double SpaceWork = 1;             // a white-space node
constexpr double LineWork = 2.5;            // a line break (preformatted text)
constexpr double FloatPairWork = 0.06;      // each pair of floating elements
constexpr double SelectorTryWork = 0.05;    // one selector tried on one element
constexpr double AncestorStepWork = 0.04;   // one ancestor or sibling looked at
constexpr double DeclarationWork = 2;       // one declaration applied to one element

} // namespace

double estimatedPageWork(const PageFigures& f)
{
    const double elements = f.elements * ElementWork + f.elementDepths * ElementDepthWork +
                            f.attributes * AttributeWork +
                            f.inlineDeclarations * InlineDeclarationWork + f.links * LinkWork +
                            f.images * ImageWork + f.tableCells * TableCellWork +
                            f.gridCells * GridCellWork;
    const double text = f.words * WordWork + f.wordDepths * WordDepthWork +
                        (f.spaces - f.lines) * SpaceWork + f.lines * LineWork;
    const double style = f.selectorTries * SelectorTryWork + f.ancestorSteps * AncestorStepWork +
                         f.declarationsApplied * DeclarationWork +
                         f.floats * f.floats * FloatPairWork;
    return elements + text + style;
}

PageCheck judgePage(const PageFigures& f)
{
    if (f.unsupported > 0)
        return PageCheck::Unsupported;
    if (f.depth > page_limits::MaxDepth)
        return PageCheck::TooDeep;
    if (f.styleSheets > page_limits::MaxStyleSheets ||
        estimatedPageWork(f) > page_limits::WorkBudgetMicros)
        return PageCheck::TooComplex;
    return PageCheck::Accepted;
}

const char* pageRefusalText(PageCheck check)
{
    static_assert(page_limits::MaxPageBytes == 64 * 1024 && page_limits::MaxDepth == 32,
                  "the texts name the limits");
    switch (check) {
    case PageCheck::TooLarge:
        return "Page refused: larger than 64 KiB";
    case PageCheck::TooDeep:
        return "Page refused: nested deeper than 32 levels";
    case PageCheck::TooComplex:
        return "Page refused: too much to lay out in time";
    case PageCheck::Unsupported:
        return "Page refused: svg, math or template content";
    case PageCheck::ParserFailed:
        return "Page refused: the HTML parser failed on it";
    case PageCheck::CheckTimedOut:
        return "Page refused: page check out of time";
    case PageCheck::CheckOutOfMemory:
        return "Page refused: page check out of memory";
    case PageCheck::CheckUnavailable:
        return "Page refused: page check not started";
    default:
        return nullptr;
    }
}
