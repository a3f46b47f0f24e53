#pragma once

// The figures of the element tree the HTML parser (gumbo) builds of a page:
// the deepest of its elements, its style elements, and the svg, math
// and template elements the layout library shows nothing of.

#include "gui/help/PageFigures.h"

#include <gumbo.h>

void addTreeFigures(const GumboOutput& tree, PageFigures* figures);
