/*
 * Walks the tree that gumbo built and gathers its greatest depth, its style elements and the
 * elements that are not supported. addTreeFigures keeps the nodes still to visit on its own stack,
 * each with its depth, and hands the elements among them to addElement. The results go into the
 * caller's figures as sums and a maximum, so whatever those held before counts too.
 */
#include "pagecheck/TreeFigures.h"

#include <algorithm>
#include <vector>

namespace {

// A node waiting to be visited, with its depth, since gumbo nodes don't store their own. The
// pointer borrows from the parser's output, which must outlive the walk.
struct Placed
{
    const GumboNode* node;
    int depth;
};

// The node's contents are a union, and the type tells which member is valid. Must be called just
// for a document, element or template node; for a text node it would read the wrong member.
const GumboVector& childrenOf(const GumboNode& node)
{
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

// Gumbo gives template elements a node type of their own, but they use the same element member of
// the union.
bool isElement(const GumboNode& node)
{
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// Each element outside the HTML namespace counts, so an svg with two paths inside adds 3. A style
// element within an svg goes to the unsupported ones and not to the style sheets, because the
// namespace is tested first.
void addElement(const GumboElement& element, int depth, PageFigures* f)
{
    f->depth = std::max(f->depth, double(depth));
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag == GUMBO_TAG_TEMPLATE)
        f->unsupported += 1;
    else if (element.tag == GUMBO_TAG_STYLE)
        f->styleSheets += 1;
}

} // namespace

void addTreeFigures(const GumboOutput& tree, PageFigures* figures)
{
    // Depth first without recursion: the tree may be thousands of levels deep.
    std::vector<Placed> pending{{tree.document, 0}};
    // The document has depth 0, the html element 1, body 2 and a paragraph directly in it 3.
    while (!pending.empty()) {
        // Copied, not referenced: the pop and the pushes below would leave a reference into the
        // vector dangling.
        const Placed placed = pending.back();
        pending.pop_back();
        const GumboNode& node = *placed.node;
        // Text, comments and the like have no children and add nothing to the figures.
        if (node.type != GUMBO_NODE_DOCUMENT && !isElement(node))
            continue;
        if (isElement(node))
            addElement(node.v.element, placed.depth, figures);
        const GumboVector& children = childrenOf(node);
        // Pushed from last to first so that the first child is popped next and the walk follows
        // document order. Testing i before the decrement keeps the unsigned counter from wrapping
        // when there are no children.
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back({static_cast<const GumboNode*>(children.data[i]), placed.depth + 1});
    }
}
