#pragma once

// The figures the page check program (SRC/pagecheck) reports of a help
// page: of the tree the HTML parser builds of it, and the counted work of
// the layout library building, styling and laying it out as the viewer does
// and of drawing its costliest frame. One line "<name> <value>" each, then
// "picture-bytes <file> <bytes>" for each picture file it draws (the bytes
// the viewer holds for it), then "end". The program's one optional argument
// names the faces the viewer's fonts take (none for Latin).

inline constexpr const char* ChineseFontsArgument = "--fonts=zh";
inline constexpr const char* JapaneseFontsArgument = "--fonts=ja";
inline constexpr const char* PictureBytesFigure = "picture-bytes";

#include <cstddef>
#include <iterator>
#include <string_view>

struct PageFigures
{
    double depth = 0;       // the deepest element, html at 1
    double unsupported = 0; // svg, math and template elements
    double styleSheets = 0; // style elements, linked and imported sheets
    double tableDepth = 0;  // tables nested in tables, the outermost at 1
    double layoutUnits = 0; // the work of building, styling and laying out
    double frameUnits = 0;  // the work of the costliest frame
    double width = 0;       // the laid-out document's size
    double height = 0;
};

struct PageFigureField
{
    std::string_view name;
    double PageFigures::*value;
};

inline constexpr PageFigureField PageFigureFields[] = {
    {"depth", &PageFigures::depth},
    {"unsupported", &PageFigures::unsupported},
    {"style-sheets", &PageFigures::styleSheets},
    {"table-depth", &PageFigures::tableDepth},
    {"layout-units", &PageFigures::layoutUnits},
    {"frame-units", &PageFigures::frameUnits},
    {"width", &PageFigures::width},
    {"height", &PageFigures::height},
};
inline constexpr size_t PageFigureCount = std::size(PageFigureFields);
