#pragma once

// The figures of the element tree the HTML parser (gumbo) builds of a page:
// elements and their depths, attributes, links, images, table cells and the
// cells of each table's grid, and svg, math and template elements. Also
// gathers the text of the page's style elements and, for the style work,
// what selectors may ask of each element.

#include "gui/help/PageFigures.h"

#include <gumbo.h>

#include <string>
#include <vector>

// An element as the last compound of a selector may match it.
struct ElementRecord
{
    std::string tag; // lower case
    int depth = 0;
    int siblings = 0; // children of its parent
    bool classed = false;
    bool named = false; // has an id
};

struct PageTree
{
    std::vector<ElementRecord> elements;
    std::vector<std::string> styleTexts;
};

void addTreeFigures(const GumboOutput& tree, PageFigures* figures, PageTree* page);
