#include "pagecheck/TreeFigures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Larger spans are read as this (the layout library reads them as int).
constexpr long MaxSpan = 1000000;

struct Placed
{
    const GumboNode* node;
    int depth;
    int siblings;
};

const GumboVector& childrenOf(const GumboNode& node)
{
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

bool isElement(const GumboNode& node)
{
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool hasTag(const GumboNode& node, GumboTag tag)
{
    return isElement(node) && node.v.element.tag == tag &&
           node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

long span(const GumboNode& cell, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&cell.v.element.attributes, name);
    if (!attribute)
        return 1;
    return std::clamp(std::strtol(attribute->value, nullptr, 10), 1L, MaxSpan);
}

// Rows and the widest row of a table, its rows' sections included; a cell
// spanning rows widens the rows below it too.
double gridCells(const GumboNode& table)
{
    double rows = 0;
    double widest = 0;
    double spanning = 0;
    const auto addRow = [&](const GumboNode& row) {
        double width = 0;
        const GumboVector& cells = row.v.element.children;
        for (unsigned i = 0; i < cells.length; ++i) {
            const GumboNode& cell = *static_cast<const GumboNode*>(cells.data[i]);
            if (!hasTag(cell, GUMBO_TAG_TD) && !hasTag(cell, GUMBO_TAG_TH))
                continue;
            const double columns = double(span(cell, "colspan"));
            width += columns;
            if (span(cell, "rowspan") > 1)
                spanning += columns;
        }
        ++rows;
        widest = std::max(widest, width);
    };
    const GumboVector& parts = table.v.element.children;
    for (unsigned i = 0; i < parts.length; ++i) {
        const GumboNode& part = *static_cast<const GumboNode*>(parts.data[i]);
        if (hasTag(part, GUMBO_TAG_TR)) {
            addRow(part);
        } else if (hasTag(part, GUMBO_TAG_TBODY) || hasTag(part, GUMBO_TAG_THEAD) ||
                   hasTag(part, GUMBO_TAG_TFOOT)) {
            const GumboVector& rowsOfPart = part.v.element.children;
            for (unsigned j = 0; j < rowsOfPart.length; ++j) {
                const GumboNode& row = *static_cast<const GumboNode*>(rowsOfPart.data[j]);
                if (hasTag(row, GUMBO_TAG_TR))
                    addRow(row);
            }
        }
    }
    return rows * (widest + spanning);
}

std::string textOf(const GumboNode& element)
{
    std::string text;
    const GumboVector& children = element.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode& child = *static_cast<const GumboNode*>(children.data[i]);
        if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_WHITESPACE ||
            child.type == GUMBO_NODE_CDATA)
            text += child.v.text.text;
    }
    return text;
}

std::string tagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    std::string lower(name.data, name.length);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

void addElement(const GumboNode& node, const Placed& placed, PageFigures* f, PageTree* page)
{
    const GumboElement& element = node.v.element;
    const int depth = placed.depth;
    page->elements.push_back({tagName(element), depth, placed.siblings,
                              gumbo_get_attribute(&element.attributes, "class") != nullptr,
                              gumbo_get_attribute(&element.attributes, "id") != nullptr});
    f->elements += 1;
    f->elementDepths += depth;
    f->depth = std::max(f->depth, double(depth));
    f->attributes += element.attributes.length;
    if (const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style"))
        f->inlineDeclarations +=
            double(std::count(style->value, style->value + std::strlen(style->value), ':'));
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag == GUMBO_TAG_TEMPLATE) {
        f->unsupported += 1;
        return;
    }
    switch (element.tag) {
    case GUMBO_TAG_A:
        f->links += 1;
        break;
    case GUMBO_TAG_IMG:
        f->images += 1;
        break;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
        f->tableCells += 1;
        break;
    case GUMBO_TAG_TABLE:
        f->gridCells += gridCells(node);
        break;
    case GUMBO_TAG_STYLE:
        page->styleTexts.push_back(textOf(node));
        break;
    default:
        break;
    }
}

} // namespace

void addTreeFigures(const GumboOutput& tree, PageFigures* figures, PageTree* page)
{
    // Depth first without recursion: the tree may be thousands of levels deep.
    std::vector<Placed> pending{{tree.document, 0, 1}};
    while (!pending.empty()) {
        const Placed placed = pending.back();
        pending.pop_back();
        const GumboNode& node = *placed.node;
        if (node.type != GUMBO_NODE_DOCUMENT && !isElement(node))
            continue;
        if (isElement(node))
            addElement(node, placed, figures, page);
        const GumboVector& children = childrenOf(node);
        const int count = static_cast<int>(children.length);
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(
                {static_cast<const GumboNode*>(children.data[i]), placed.depth + 1, count});
    }
}
