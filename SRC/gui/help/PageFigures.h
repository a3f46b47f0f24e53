#pragma once

// The figures of the tree the HTML parser builds of a help page, with its
// style sheets, as the page check program (SRC/pagecheck) reports them: one
// line "<name> <value>" each, then "end".

#include <cstddef>
#include <iterator>
#include <string_view>

struct PageFigures
{
    double elements = 0;            // element nodes, html and body included
    double elementDepths = 0;       // the sum of their depths
    double depth = 0;               // the deepest element, html at 1
    double attributes = 0;          // attributes of the elements
    double inlineDeclarations = 0;  // declarations of style attributes
    double links = 0;               // a elements, restyled for the link mark
    double images = 0;              // img elements, looked up at their first draw
    double tableCells = 0;          // td and th elements
    double gridCells = 0;           // cells of the table grids, spans included
    double words = 0;               // text nodes that are not white space
    double wordDepths = 0;          // the sum of their depths
    double spaces = 0;              // white-space nodes, line breaks included
    double lines = 0;               // line breaks in preformatted text
    double floats = 0;              // elements that float once styled
    double unsupported = 0;         // svg, math and template elements
    double styleSheets = 0;         // style elements, linked and imported sheets
    double selectors = 0;           // selectors of the page's style sheets
    double selectorTries = 0;       // selectors x elements
    double ancestorSteps = 0;       // ancestors or siblings a matching selector may walk
    double declarationsApplied = 0; // declarations of matching selectors, per element
};

struct PageFigureField
{
    std::string_view name;
    double PageFigures::*value;
};

inline constexpr PageFigureField PageFigureFields[] = {
    {"elements", &PageFigures::elements},
    {"element-depths", &PageFigures::elementDepths},
    {"depth", &PageFigures::depth},
    {"attributes", &PageFigures::attributes},
    {"inline-declarations", &PageFigures::inlineDeclarations},
    {"links", &PageFigures::links},
    {"images", &PageFigures::images},
    {"table-cells", &PageFigures::tableCells},
    {"grid-cells", &PageFigures::gridCells},
    {"words", &PageFigures::words},
    {"word-depths", &PageFigures::wordDepths},
    {"spaces", &PageFigures::spaces},
    {"lines", &PageFigures::lines},
    {"floats", &PageFigures::floats},
    {"unsupported", &PageFigures::unsupported},
    {"style-sheets", &PageFigures::styleSheets},
    {"selectors", &PageFigures::selectors},
    {"selector-tries", &PageFigures::selectorTries},
    {"ancestor-steps", &PageFigures::ancestorSteps},
    {"declarations-applied", &PageFigures::declarationsApplied},
};
inline constexpr size_t PageFigureCount = std::size(PageFigureFields);
