/*
 * Walks the document's element tree with an explicit stack instead of recursion, so deep pages do
 * not use up the call stack, and adds what it finds to the caller's figures.
 */
#include "pagecheck/LayoutFigures.h"

#include <litehtml/el_space.h>
#include <litehtml/el_text.h>

#include <vector>

namespace {

struct Placed
{
    litehtml::element* element;
    int depth;
};

} // namespace

void addDocumentFigures(const litehtml::document::ptr& document, PageFigures* f)
{
    // The document must have a root element, which counts as depth 1.
    std::vector<Placed> pending{{document->root().get(), 1}};
    litehtml::tstring text;
    while (!pending.empty()) {
        const Placed placed = pending.back();
        pending.pop_back();
        litehtml::element* element = placed.element;
        // Tested before el_text because el_space derives from it; otherwise white space would
        // count as words.
        if (dynamic_cast<litehtml::el_space*>(element)) {
            f->spaces += 1;
            text.clear();
            element->get_text(text);
            f->lines += text == "\n";
        } else if (dynamic_cast<litehtml::el_text*>(element)) {
            f->words += 1;
            f->wordDepths += placed.depth;
        } else if (element->get_float() != litehtml::float_none) {
            f->floats += 1;
        }
        const int count = static_cast<int>(element->get_children_count());
        for (int i = count; i-- > 0;)
            pending.push_back({element->get_child(i).get(), placed.depth + 1});
    }
}
