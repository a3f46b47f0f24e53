#include "gui/help/StyleSheetScan.h"

#include "gui/help/PageTags.h"
#include "gui/help/PageText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using namespace page_text;

// Microseconds, measured as the page costs are (bench/HelpBench.cpp).
constexpr double SelectorTryWork = 0.05;  // one selector tried on one element
constexpr double AncestorStepWork = 0.04; // one ancestor or sibling looked at
constexpr double DeclarationWork = 2;     // one declaration applied to one element

// Nesting of @media blocks followed; deeper blocks count as rules.
constexpr int MaxBlockNesting = 4;

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// Ancestors (or siblings) one element's selector may look at: every way of
// placing up to `combinators` compounds on `candidates` of them.
double walkSteps(uint32_t candidates, uint32_t combinators)
{
    double ways = 1;
    double steps = 0;
    for (uint32_t k = 1; k <= combinators && k <= candidates; ++k) {
        ways = ways * double(candidates - k + 1) / double(k);
        steps += ways;
    }
    return steps;
}

// What one selector asks of the elements.
struct Selector
{
    uint32_t combinators = 0;
    bool siblings = false;      // a '+' or '~' combinator
    bool structural = false;    // a pseudo-class that counts siblings
    const char* type = nullptr; // the last compound's element name, if it has one
    size_t typeLength = 0;
    bool classed = false; // the last compound asks for a class
    bool named = false;   // the last compound asks for an id
};

class StyleSheetScanner
{
public:
    StyleSheetScanner(const char* css, uint32_t size, PageFigures& figures)
        : css_(css), size_(size), figures_(figures)
    {
    }

    void rules(int nesting);

private:
    char at(uint32_t index) const { return index < size_ ? css_[index] : '\0'; }
    void skipSpaceAndComments();
    // Moves past a string, comment or bracketed group starting at pos_;
    // false when none starts there.
    bool skipGroup();
    // Advances to the first of `stops` outside strings, comments and
    // brackets, or to `limit`.
    void skipTo(const char* stops, uint32_t limit);
    void skipBlock();
    void rule(uint32_t prelude, uint32_t preludeEnd, uint32_t block, uint32_t blockEnd);
    Selector readSelector(uint32_t begin, uint32_t end) const;
    void addSelector(const Selector& selector, uint32_t declarations, bool floats);

    const char* css_;
    uint32_t size_;
    PageFigures& figures_;
    uint32_t pos_ = 0;
};

void StyleSheetScanner::skipSpaceAndComments()
{
    while (pos_ < size_) {
        if (isSpace(css_[pos_])) {
            ++pos_;
        } else if (css_[pos_] == '/' && at(pos_ + 1) == '*') {
            skipGroup();
        } else {
            return;
        }
    }
}

bool StyleSheetScanner::skipGroup()
{
    const char c = css_[pos_];
    if (c == '/' && at(pos_ + 1) == '*') {
        pos_ += 2;
        while (pos_ < size_ && !(css_[pos_] == '*' && at(pos_ + 1) == '/'))
            ++pos_;
        pos_ = std::min(pos_ + 2, size_);
        return true;
    }
    if (c == '"' || c == '\'') {
        for (++pos_; pos_ < size_ && css_[pos_] != c; ++pos_)
            if (css_[pos_] == '\\')
                ++pos_;
        pos_ = std::min(pos_ + 1, size_);
        return true;
    }
    if (c == '(' || c == '[') {
        const char close = c == '(' ? ')' : ']';
        ++pos_;
        while (pos_ < size_ && css_[pos_] != close)
            if (!skipGroup())
                ++pos_;
        pos_ = std::min(pos_ + 1, size_);
        return true;
    }
    return false;
}

void StyleSheetScanner::skipTo(const char* stops, uint32_t limit)
{
    while (pos_ < limit && (css_[pos_] == '\0' || !std::strchr(stops, css_[pos_])))
        if (!skipGroup())
            ++pos_;
}

void StyleSheetScanner::skipBlock()
{
    int depth = 0;
    while (pos_ < size_) {
        if (skipGroup())
            continue;
        const char c = css_[pos_++];
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth <= 0)
            return;
    }
}

void StyleSheetScanner::rules(int nesting)
{
    while (pos_ < size_) {
        skipSpaceAndComments();
        if (pos_ >= size_)
            return;
        if (css_[pos_] == '}') {
            ++pos_;
            if (nesting > 0)
                return;
            continue;
        }
        const uint32_t prelude = pos_;
        skipTo(css_[pos_] == '@' ? "{;" : "{}", size_);
        const uint32_t preludeEnd = pos_;
        if (at(pos_) != '{') {
            if (pos_ < size_ && css_[pos_] != '}')
                ++pos_; // past a ';' (a '}' ends the block above)
            continue;
        }
        if (css_[prelude] == '@') {
            if (nesting < MaxBlockNesting && preludeEnd - prelude >= 6 &&
                containsIgnoringCase(css_ + prelude, 6, "@media")) {
                ++pos_;
                rules(nesting + 1);
            } else {
                skipBlock();
            }
            continue;
        }
        const uint32_t block = pos_;
        skipBlock();
        rule(prelude, preludeEnd, block, pos_);
    }
}

void StyleSheetScanner::rule(uint32_t prelude, uint32_t preludeEnd, uint32_t block,
                             uint32_t blockEnd)
{
    const uint32_t declarations =
        static_cast<uint32_t>(std::count(css_ + block, css_ + blockEnd, ':'));
    const bool floats = containsIgnoringCase(css_ + block, blockEnd - block, "float");
    pos_ = prelude;
    while (pos_ < preludeEnd) {
        const uint32_t begin = pos_;
        skipTo(",", preludeEnd);
        const uint32_t end = std::min(pos_, preludeEnd);
        addSelector(readSelector(begin, end), declarations, floats);
        ++pos_;
    }
    pos_ = blockEnd;
}

Selector StyleSheetScanner::readSelector(uint32_t begin, uint32_t end) const
{
    Selector selector;
    uint32_t compound = begin; // where the last compound starts
    bool inCompound = false;
    bool spaceAfterCompound = false;
    const auto startCompound = [&](uint32_t at) {
        compound = at;
        selector.classed = false;
        selector.named = false;
    };
    for (uint32_t i = begin; i < end; ++i) {
        const char c = css_[i];
        if (isSpace(c)) {
            spaceAfterCompound = inCompound;
            continue;
        }
        if (c == '>' || c == '+' || c == '~') {
            if (inCompound)
                ++selector.combinators;
            selector.siblings = selector.siblings || c != '>';
            inCompound = false;
            spaceAfterCompound = false;
            startCompound(i + 1);
            continue;
        }
        if (spaceAfterCompound) {
            ++selector.combinators;
            spaceAfterCompound = false;
            startCompound(i);
        }
        if (!inCompound)
            startCompound(i);
        inCompound = true;
        selector.classed = selector.classed || c == '.';
        selector.named = selector.named || c == '#';
        if (c == ':' &&
            (containsIgnoringCase(css_ + i, std::min<uint32_t>(end - i, 16), "child") ||
             containsIgnoringCase(css_ + i, std::min<uint32_t>(end - i, 16), "of-type")))
            selector.structural = true;
        if (c == '(' || c == '[' || c == '"' || c == '\'') {
            // Skip the group: what it holds (":not(.x)", "[href='a.b']")
            // narrows nothing down.
            const char close = c == '(' ? ')' : c == '[' ? ']' : c;
            while (i + 1 < end && css_[i + 1] != close)
                ++i;
            ++i;
        }
    }
    while (compound < end && isSpace(css_[compound]))
        ++compound;
    uint32_t typeEnd = compound;
    while (typeEnd < end && isNameChar(css_[typeEnd]))
        ++typeEnd;
    if (typeEnd > compound && std::isalpha(static_cast<unsigned char>(css_[compound]))) {
        selector.type = css_ + compound;
        selector.typeLength = typeEnd - compound;
    }
    return selector;
}

void StyleSheetScanner::addSelector(const Selector& selector, uint32_t declarations, bool floats)
{
    // The elements the last compound may match: those of its name, or all.
    uint32_t candidates = figures_.elements;
    uint32_t deepest = figures_.depth;
    if (selector.type) {
        const TagFigures& tag = figures_.tags[page_tags::find(selector.type, selector.typeLength)];
        candidates = tag.count;
        deepest = tag.deepest;
    }
    if (selector.classed)
        candidates = std::min(candidates, figures_.classed);
    if (selector.named)
        candidates = std::min(candidates, figures_.named);
    const uint32_t reach = deepest + (selector.siblings ? figures_.mostChildren : 0);
    const double steps =
        walkSteps(reach, selector.combinators) + (selector.structural ? figures_.mostChildren : 0);
    figures_.styleWork += figures_.elements * SelectorTryWork +
                          candidates * (steps * AncestorStepWork + declarations * DeclarationWork);
    if (floats)
        figures_.floats += candidates;
}

} // namespace

void addStyleSheetWork(const char* css, uint32_t size, PageFigures& figures)
{
    StyleSheetScanner(css, size, figures).rules(0);
}
