#pragma once

// The layout library's own elements, counting the work the library does in
// them: the document container creates every element of a page the way the
// library would (the same class for each tag), as a subclass that adds to
// an EngineWork at each of the library's calls that does work, by the
// length of the loop the call runs over the element's own state (its
// children, floats, table cells, the rules of a style sheet, the bytes of
// a style element's text). Styling (selector matching, sibling and ancestor
// searches), building, layout
// (rendering each box, every time the library renders it again, placing
// lines and floats) and drawing (each element visited, each stacking pass)
// are counted; nothing else changes.

#include "gui/help/EngineWork.h"

#include <litehtml/litehtml.h>

#include <memory>

// The element the library makes for `tag`, counting into `work`; null for
// the tags the library then makes itself (script, which does no work of
// its own, and list items).
std::shared_ptr<litehtml::element>
createCountedElement(const char* tag, const std::shared_ptr<litehtml::document>& doc,
                     EngineWork& work);
