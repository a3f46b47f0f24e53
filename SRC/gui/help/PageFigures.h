#pragma once

// The figures the page check program (SRC/pagecheck) reports of a help
// page: of the tree the HTML parser builds of it, and the CPU time the
// layout library took to build, style and lay it out as the viewer does.
// One line "<name> <value>" each, then "end". The program's one optional
// argument names the faces the viewer's fonts take (none for Latin).

inline constexpr const char* ChineseFontsArgument = "--fonts=zh";
inline constexpr const char* JapaneseFontsArgument = "--fonts=ja";

#include <cstddef>
#include <iterator>
#include <string_view>

struct PageFigures
{
    double elements = 0;     // element nodes, html and body included
    double depth = 0;        // the deepest element, html at 1
    double unsupported = 0;  // svg, math and template elements
    double styleSheets = 0;  // style elements, linked and imported sheets
    double layoutMicros = 0; // CPU time of building and laying out the document
    double width = 0;        // the laid-out document's size
    double height = 0;
};

struct PageFigureField
{
    std::string_view name;
    double PageFigures::*value;
};

inline constexpr PageFigureField PageFigureFields[] = {
    {"elements", &PageFigures::elements},
    {"depth", &PageFigures::depth},
    {"unsupported", &PageFigures::unsupported},
    {"style-sheets", &PageFigures::styleSheets},
    {"layout-micros", &PageFigures::layoutMicros},
    {"width", &PageFigures::width},
    {"height", &PageFigures::height},
};
inline constexpr size_t PageFigureCount = std::size(PageFigureFields);
