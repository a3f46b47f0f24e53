#pragma once

// The work of a page's style sheets, from the selectors the layout library
// parses of them and the elements of the parser's tree: each selector is
// tried on every element; on each element its last compound may match (by
// its element name, and a class or id when it asks for one) it may walk
// every way of placing its other compounds on the element's ancestors (or
// earlier siblings), and applies its declarations. Counted before the
// layout library applies the sheets, so that a page whose rules would keep
// it busy for long is refused first.

#include "gui/help/PageFigures.h"
#include "pagecheck/TreeFigures.h"

#include <litehtml/litehtml.h>

#include <string>

// Adds the sheet's figures; `document` lends the parse its media features
// (the container of a document made for it imports nothing).
void addSheetFigures(const std::string& sheet, const PageTree& tree,
                     const litehtml::document::ptr& document, PageFigures* figures);
