#pragma once

// The figures of the document the layout library builds of a parsed page:
// its text nodes (words, white space and line breaks) and the elements that
// float once styled.

#include "gui/help/PageFigures.h"

#include <litehtml/litehtml.h>

void addDocumentFigures(const litehtml::document::ptr& document, PageFigures* figures);
