/*
 * Estimates how much work a style sheet would give the layout library, without applying it. The
 * library parses the sheet into selectors, shapeOf reduces each to the few facts that matter for
 * cost, and mayMatch picks the elements of the page tree it could apply to. For each of those,
 * walkSteps supplies the combinations a match may have to try. The sums are added to figures that
 * the caller keeps across sheets, and the element count in them must be filled in beforehand.
 */
#include "pagecheck/StyleFigures.h"

#include "gui/help/PageWork.h"

#include <algorithm>
#include <cctype>

namespace {

// Ancestors (or siblings) one element's selector may look at: every way of
// placing up to `combinators` compounds on `candidates` of them.
double walkSteps(int candidates, int combinators)
{
    // Counted in double because the combinations soon outgrow an integer type.
    double ways = 1;
    double steps = 0;
    // Adds up the binomials C(candidates, k) for k from 1 to combinators. With 5 candidates and 2
    // combinators that is 5 + 10 = 15. Past k = candidates there is no way left to place the
    // compounds, so the loop stops; with either count 0 the result is 0.
    for (int k = 1; k <= combinators && k <= candidates; ++k) {
        // Turns C(n, k - 1) into C(n, k). Multiplying before dividing keeps the value whole: 5 * 4
        // / 2 = 10.
        ways = ways * double(candidates - k + 1) / double(k);
        steps += ways;
    }
    return steps;
}

// What one selector asks of the elements.
struct SelectorShape
{
    std::string tag; // lower case; "*" for any
    bool classed = false;
    bool named = false;
    int combinators = 0;
    bool siblings = false;   // a '+' or '~' combinator
    bool structural = false; // a pseudo-class that counts siblings
    double declarations = 0;
};

// Reads the tag and attributes from the rightmost compound, the one the element itself must match,
// and just counts the compounds to its left. For "div > ul li.item" the shape has the tag li, a
// class and 2 combinators.
SelectorShape shapeOf(const litehtml::css_selector& selector)
{
    SelectorShape shape;
    shape.tag = selector.m_right.m_tag;
    // Tags are later compared byte for byte with those of the elements. The cast to unsigned char
    // is needed because tolower is undefined for negative values, which bytes above 127 can be in
    // a plain char.
    for (char& c : shape.tag)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The selector is a chain linked through m_left, and each link stands for one combinator. One
    // sibling combinator anywhere in the chain is enough to widen the walk for the whole selector.
    for (const litehtml::css_selector* part = &selector; part->m_left; part = part->m_left.get()) {
        ++shape.combinators;
        shape.siblings = shape.siblings ||
                         part->m_combinator == litehtml::combinator_adjacent_sibling ||
                         part->m_combinator == litehtml::combinator_general_sibling;
    }
    for (const litehtml::css_attribute_selector& attribute : selector.m_right.m_attrs) {
        shape.classed = shape.classed || attribute.attribute == "class";
        shape.named = shape.named || attribute.attribute == "id";
        // A search for parts of the name covers the whole family: "child" is found in first-child
        // and nth-child, "of-type" in nth-of-type.
        shape.structural =
            shape.structural || (attribute.condition == litehtml::select_pseudo_class &&
                                 (attribute.val.find("child") != litehtml::tstring::npos ||
                                  attribute.val.find("of-type") != litehtml::tstring::npos));
    }
    // Each declaration has a colon between its property and value, so "color:red;margin:0" counts
    // as 2. A colon inside a value is counted as well, so the figure can be higher than the number
    // of declarations.
    shape.declarations = double(std::count(selector.m_style.begin(), selector.m_style.end(), ':'));
    return shape;
}

// Asks whether the element has a class or id at all, not which one, so ".a" may match an element
// of class b. The answer errs towards yes, which makes the estimate higher rather than lower.
bool mayMatch(const SelectorShape& shape, const ElementRecord& element)
{
    return (shape.tag == "*" || shape.tag.empty() || shape.tag == element.tag) &&
           (!shape.classed || element.classed) && (!shape.named || element.named);
}

} // namespace

void addSheetFigures(const std::string& sheet, const PageTree& tree,
                     const litehtml::document::ptr& document, PageFigures* f)
{
    litehtml::css css;
    css.parse_stylesheet(sheet.c_str(), nullptr, document, nullptr);
    for (const litehtml::css_selector::ptr& selector : css.selectors()) {
        const SelectorShape shape = shapeOf(*selector);
        f->selectors += 1;
        // The selector is tried on every element, whether it matches or not, so this is added
        // before the elements are sifted.
        f->selectorTries += f->elements;
        for (const ElementRecord& element : tree.elements) {
            if (!mayMatch(shape, element))
                continue;
            // A sibling combinator lets the walk go through the siblings as well as the ancestors,
            // so both are candidates.
            const int reach = element.depth + (shape.siblings ? element.siblings : 0);
            // At depth 5 with 3 siblings and 2 combinators, a selector without sibling combinators
            // costs 15 steps; with one the reach is 8 and the cost 8 + 28 = 36. A structural
            // pseudo-class adds another 3 for counting the siblings.
            f->ancestorSteps +=
                walkSteps(reach, shape.combinators) + (shape.structural ? element.siblings : 0);
            f->declarationsApplied += shape.declarations;
        }
        // Judged after each selector, so that a huge sheet doesn't keep the count itself busy once
        // the page is beyond acceptance. The figures are then those up to this selector, not those
        // of the whole sheet.
        if (judgePage(*f) != PageCheck::Accepted)
            return;
    }
}
