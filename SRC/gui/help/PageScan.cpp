#include "gui/help/PageScan.h"

#include "gui/help/PageText.h"
#include "gui/help/StyleSheetScan.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using namespace page_tags;
using namespace page_text;

// Microseconds of parsing and laying out, on the machine the budget was
// measured on (bench/HelpBench.cpp measures each on the pages it governs).
constexpr double ElementWork = 24;          // an element with the master style sheet
constexpr double ElementDepthWork = 0.6;    // each level above it (inherited properties)
constexpr double AttributeWork = 1;         // an attribute kept
constexpr double InlineDeclarationWork = 9; // a declaration of a style attribute
constexpr double LinkWork = 40;             // a link the viewer restyles for its mark
constexpr double ImageWork = 50;            // an image looked up at its first draw
constexpr double TableCellWork = 25;        // a table cell laid out in its grid
constexpr double WordWork = 3;              // a text node
constexpr double WordDepthWork = 0.15;      // each level above a text node
constexpr double SpaceWork = 1;             // a white-space character
constexpr double LineWork = 2.5;            // a line break (preformatted text)
constexpr double CellWork = 0.35;           // a cell of a table grid
constexpr double FloatPairWork = 0.06;      // each pair of floating elements

// The html and body elements the parser makes for every page.
constexpr int DocumentLevels = 2;
constexpr int MaxOpen = page_limits::MaxDepth - DocumentLevels;
// The plain-text page: html, body and pre.
constexpr int TextPageLevels = 3;
// The levels, below its place, of the elements the parser builds for an
// isindex: a form holding a rule, a label with an input, and a rule.
constexpr int IsindexLevels[] = {1, 2, 2, 3, 2};
// Elements one misnested end tag of a formatting element may clone.
constexpr uint32_t AdoptionElements = 8;
// Larger spans are read as this.
constexpr uint32_t MaxSpan = 1000000;

constexpr uint8_t P = idOf("p");
constexpr uint8_t Li = idOf("li");
constexpr uint8_t Dd = idOf("dd");
constexpr uint8_t Dt = idOf("dt");
constexpr uint8_t Table = idOf("table");
constexpr uint8_t Tbody = idOf("tbody");
constexpr uint8_t Thead = idOf("thead");
constexpr uint8_t Tfoot = idOf("tfoot");
constexpr uint8_t Tr = idOf("tr");
constexpr uint8_t Td = idOf("td");
constexpr uint8_t Th = idOf("th");
constexpr uint8_t Caption = idOf("caption");
constexpr uint8_t Colgroup = idOf("colgroup");
constexpr uint8_t Col = idOf("col");
constexpr uint8_t Option = idOf("option");
constexpr uint8_t Optgroup = idOf("optgroup");
constexpr uint8_t Style = idOf("style");
constexpr uint8_t Textarea = idOf("textarea");
constexpr uint8_t Xmp = idOf("xmp");
constexpr uint8_t Anchor = idOf("a");
constexpr uint8_t Img = idOf("img");
constexpr uint8_t Image = idOf("image");
constexpr uint8_t Br = idOf("br");
constexpr uint8_t Form = idOf("form");
constexpr uint8_t Select = idOf("select");
constexpr uint8_t Script = idOf("script");
constexpr uint8_t Input = idOf("input");
constexpr uint8_t Keygen = idOf("keygen");
constexpr uint8_t Isindex = idOf("isindex");
constexpr uint8_t Address = idOf("address");
constexpr uint8_t Div = idOf("div");

double textWork(const TextCount& count, int depth)
{
    return count.words * (WordWork + depth * WordDepthWork) +
           (count.spaces - count.lines) * SpaceWork + count.lines * LineWork;
}

// What the scan keeps of a start tag's attributes.
struct Attributes
{
    uint32_t count = 0;
    uint32_t declarations = 0; // of the style attribute
    bool floats = false;       // the style attribute mentions float
    bool classed = false;      // a class attribute
    bool named = false;        // an id attribute
    uint32_t span = 1;         // colspan
    bool selfClosing = false;
};

// An element open in the parser's tree, as far as the scan follows it.
struct OpenElement
{
    uint8_t tag = Other;
    uint32_t nameAt = 0; // the name in the page text
    uint16_t nameLength = 0;
    uint32_t children = 0;
    // Tables: rows so far, the width of the current row and the widest.
    uint32_t rows = 0;
    uint32_t rowWidth = 0;
    uint32_t widest = 0;
};

// One pass over an HTML page that follows the HTML parser's tree
// construction closely enough to bound what it builds.
class HtmlScanner
{
public:
    HtmlScanner(const char* text, uint32_t size, PageFigures& figures)
        : text_(text), size_(size), figures_(figures)
    {
    }

    // Accepted, TooDeep or TooComplex; the style elements are in styles().
    PageCheck run();

    struct Range
    {
        uint32_t at;
        uint32_t size;
    };
    const Range* styles() const { return styles_; }
    int styleCount() const { return styleCount_; }

private:
    char at(uint32_t index) const { return index < size_ ? text_[index] : '\0'; }
    bool startsWith(uint32_t index, const char* prefix) const;
    uint32_t find(uint32_t from, const char* what) const;
    // Skips to after the next '>' (or to the end).
    void skipPastClose();

    void textRun(uint32_t begin, uint32_t end);
    // Reads the name of a tag starting at nameAt: its identifier.
    uint8_t readTagName(uint32_t nameAt, uint16_t* nameLength);
    void startTag();
    void endTag();
    Attributes readAttributes();
    void rawText(uint8_t tag, uint32_t nameAt, uint16_t nameLength);

    // Tree construction.
    int top() const { return openCount_ - 1; }
    bool sameName(const OpenElement& element, uint8_t tag, uint32_t nameAt,
                  uint16_t nameLength) const;
    // The open element of the name nearest the top, searching down to a
    // boundary with one of the flags; -1 when there is none.
    int findInScope(uint8_t tag, uint32_t boundaries) const;
    bool push(uint8_t tag, uint32_t nameAt, uint16_t nameLength, const Attributes& attributes);
    bool insideTable(int index) const;
    int nearestSelect() const;
    bool selectStart(uint8_t tag, const Attributes& attributes);
    bool pushImplied(uint8_t tag);
    void popTo(int index);
    void closeParagraph();
    void closeListItem(uint8_t tag);
    void tableStart(uint8_t tag, const Attributes& attributes);
    void reopenFormatting();
    void addElement(uint8_t tag, int depth, const Attributes& attributes);
    void addChildren(uint32_t count);
    void refuse(PageCheck why);

    const char* text_;
    uint32_t size_;
    PageFigures& figures_;
    uint32_t pos_ = 0;
    PageCheck result_ = PageCheck::Accepted;
    OpenElement open_[MaxOpen];
    int openCount_ = 0;
    int openSelects_ = 0;
    uint32_t documentChildren_ = 0;
    // Formatting elements in the parser's list of active ones, and how many
    // of them are open, by tag.
    uint32_t active_[Count] = {};
    uint32_t activeOpen_[Count] = {};
    Range styles_[page_limits::MaxStyleSheets] = {};
    int styleCount_ = 0;
};

bool HtmlScanner::startsWith(uint32_t index, const char* prefix) const
{
    const size_t length = std::strlen(prefix);
    return index + length <= size_ && equalsIgnoringCase(text_ + index, prefix, length);
}

uint32_t HtmlScanner::find(uint32_t from, const char* what) const
{
    const size_t length = std::strlen(what);
    for (uint32_t i = from; i + length <= size_; ++i)
        if (equalsIgnoringCase(text_ + i, what, length))
            return i;
    return size_;
}

void HtmlScanner::skipPastClose()
{
    while (pos_ < size_ && text_[pos_] != '>')
        ++pos_;
    if (pos_ < size_)
        ++pos_;
}

void HtmlScanner::refuse(PageCheck why)
{
    if (result_ == PageCheck::Accepted)
        result_ = why;
}

PageCheck HtmlScanner::run()
{
    while (pos_ < size_ && result_ == PageCheck::Accepted) {
        if (text_[pos_] != '<') {
            const uint32_t begin = pos_;
            while (pos_ < size_ && text_[pos_] != '<')
                ++pos_;
            textRun(begin, pos_);
            continue;
        }
        const char next = at(pos_ + 1);
        if (startsWith(pos_, "<!--")) {
            const uint32_t end = find(pos_ + 4, "-->");
            pos_ = end < size_ ? end + 3 : size_;
        } else if (next == '!' || next == '?' || (next == '/' && !isLetter(at(pos_ + 2)))) {
            skipPastClose();
        } else if (next == '/') {
            endTag();
        } else if (isLetter(next)) {
            startTag();
        } else {
            const uint32_t begin = pos_++;
            while (pos_ < size_ && text_[pos_] != '<')
                ++pos_;
            textRun(begin, pos_);
        }
    }
    if (result_ == PageCheck::Accepted)
        popTo(0); // the tables still open end with the page
    return result_;
}

void HtmlScanner::textRun(uint32_t begin, uint32_t end)
{
    if (begin == end)
        return;
    reopenFormatting();
    const TextCount count = countText(text_ + begin, end - begin);
    const int depth = DocumentLevels + openCount_ + 1;
    figures_.words += count.words;
    figures_.spaces += count.spaces;
    figures_.pageWork += textWork(count, depth);
    addChildren(count.words + count.spaces);
    if (figures_.pageWork > page_limits::WorkBudgetMicros)
        refuse(PageCheck::TooComplex);
}

Attributes HtmlScanner::readAttributes()
{
    Attributes attributes;
    while (pos_ < size_) {
        while (pos_ < size_ && isSpace(text_[pos_]))
            ++pos_;
        if (pos_ >= size_)
            break;
        if (text_[pos_] == '>') {
            ++pos_;
            break;
        }
        if (text_[pos_] == '/') {
            attributes.selfClosing = at(pos_ + 1) == '>';
            ++pos_;
            continue;
        }
        const uint32_t name = pos_;
        do
            ++pos_;
        while (pos_ < size_ && !isSpace(text_[pos_]) && text_[pos_] != '/' && text_[pos_] != '>' &&
               text_[pos_] != '=');
        const uint32_t nameLength = pos_ - name;
        while (pos_ < size_ && isSpace(text_[pos_]))
            ++pos_;
        uint32_t value = pos_;
        uint32_t valueEnd = pos_;
        if (at(pos_) == '=') {
            ++pos_;
            while (pos_ < size_ && isSpace(text_[pos_]))
                ++pos_;
            const char quote = at(pos_);
            if (quote == '"' || quote == '\'') {
                value = ++pos_;
                while (pos_ < size_ && text_[pos_] != quote)
                    ++pos_;
                valueEnd = pos_;
                if (pos_ < size_)
                    ++pos_;
            } else {
                value = pos_;
                while (pos_ < size_ && !isSpace(text_[pos_]) && text_[pos_] != '>')
                    ++pos_;
                valueEnd = pos_;
            }
        }
        attributes.selfClosing = false;
        ++attributes.count;
        const char* valueText = text_ + value;
        const uint32_t valueLength = valueEnd - value;
        attributes.classed =
            attributes.classed || (nameLength == 5 && equalsIgnoringCase(text_ + name, "class", 5));
        attributes.named =
            attributes.named || (nameLength == 2 && equalsIgnoringCase(text_ + name, "id", 2));
        if (nameLength == 5 && equalsIgnoringCase(text_ + name, "style", 5)) {
            attributes.declarations +=
                static_cast<uint32_t>(std::count(valueText, valueText + valueLength, ':'));
            attributes.floats = containsIgnoringCase(valueText, valueLength, "float");
        } else if (nameLength == 7 && equalsIgnoringCase(text_ + name, "colspan", 7)) {
            uint32_t span = 0;
            for (uint32_t i = 0;
                 i < valueLength && std::isdigit(static_cast<unsigned char>(valueText[i])); ++i)
                span = std::min(span * 10 + static_cast<uint32_t>(valueText[i] - '0'), MaxSpan);
            attributes.span = std::max(span, 1u);
        }
    }
    return attributes;
}

void HtmlScanner::addChildren(uint32_t count)
{
    uint32_t& children = openCount_ > 0 ? open_[top()].children : documentChildren_;
    children += count;
    figures_.mostChildren = std::max(figures_.mostChildren, children);
}

void HtmlScanner::addElement(uint8_t tag, int depth, const Attributes& attributes)
{
    if (depth > page_limits::MaxDepth)
        refuse(PageCheck::TooDeep);
    ++figures_.elements;
    TagFigures& figures = figures_.tags[tag];
    ++figures.count;
    figures.deepest = std::max(figures.deepest, static_cast<uint16_t>(depth));
    figures_.depth = std::max(figures_.depth, static_cast<uint16_t>(depth));
    double work = ElementWork + depth * ElementDepthWork + attributes.count * AttributeWork +
                  attributes.declarations * InlineDeclarationWork;
    if (tag == Anchor)
        work += LinkWork;
    if (tag == Img || tag == Image)
        work += ImageWork;
    if (tag == Td || tag == Th)
        work += TableCellWork;
    figures_.classed += attributes.classed;
    figures_.named += attributes.named;
    figures_.pageWork += work;
    if (attributes.floats)
        ++figures_.floats;
    addChildren(1);
    if (figures_.pageWork > page_limits::WorkBudgetMicros)
        refuse(PageCheck::TooComplex);
}

bool HtmlScanner::push(uint8_t tag, uint32_t nameAt, uint16_t nameLength,
                       const Attributes& attributes)
{
    if (openCount_ >= MaxOpen) {
        refuse(PageCheck::TooDeep);
        return false;
    }
    addElement(tag, DocumentLevels + openCount_ + 1, attributes);
    OpenElement& element = open_[openCount_++];
    element = OpenElement{};
    element.tag = tag;
    element.nameAt = nameAt;
    element.nameLength = nameLength;
    if (flagsOf(tag) & Formatting)
        ++activeOpen_[tag];
    openSelects_ += tag == Select;
    return true;
}

bool HtmlScanner::pushImplied(uint8_t tag)
{
    return push(tag, 0, 0, Attributes{});
}

void HtmlScanner::popTo(int index)
{
    while (openCount_ > index) {
        const OpenElement& element = open_[top()];
        if (flagsOf(element.tag) & Formatting)
            --activeOpen_[element.tag];
        openSelects_ -= element.tag == Select;
        if (element.tag == Table) {
            const uint64_t cells = uint64_t(element.rows) * element.widest;
            figures_.cells = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t(figures_.cells) + cells, UINT32_MAX));
            figures_.pageWork += double(cells) * CellWork;
            if (figures_.pageWork > page_limits::WorkBudgetMicros)
                refuse(PageCheck::TooComplex);
        }
        --openCount_;
    }
}

bool HtmlScanner::sameName(const OpenElement& element, uint8_t tag, uint32_t nameAt,
                           uint16_t nameLength) const
{
    if (element.tag != tag)
        return false;
    return tag != Other || (element.nameLength == nameLength &&
                            equalsIgnoringCase(text_ + element.nameAt, text_ + nameAt, nameLength));
}

int HtmlScanner::findInScope(uint8_t tag, uint32_t boundaries) const
{
    for (int i = top(); i >= 0; --i) {
        if (open_[i].tag == tag)
            return i;
        if (flagsOf(open_[i].tag) & boundaries)
            return -1;
    }
    return -1;
}

void HtmlScanner::closeParagraph()
{
    const int paragraph = findInScope(P, Scope | ButtonScope);
    if (paragraph >= 0)
        popTo(paragraph);
}

// A list item (li, or dd and dt) closes the open item of its kind, looking
// down through ordinary elements and address, div and p.
void HtmlScanner::closeListItem(uint8_t tag)
{
    for (int i = top(); i >= 0; --i) {
        const uint8_t open = open_[i].tag;
        if (open == tag || (tag != Li && (open == Dd || open == Dt))) {
            popTo(i);
            return;
        }
        if ((flagsOf(open) & Special) && open != P && open != Address && open != Div)
            return;
    }
}

// Table structure: a section, row or cell closes what is open inside the
// nearest table down to its own level and adds the body and row the parser
// implies; cells widen their table's row by their span.
void HtmlScanner::tableStart(uint8_t tag, const Attributes& attributes)
{
    if (tag == Table) {
        // A table among table rows (not in a cell) ends the open one.
        for (int i = top(); i >= 0; --i) {
            const uint8_t open = open_[i].tag;
            if (open == Table) {
                popTo(i);
                break;
            }
            if (open == Td || open == Th || open == Caption || !(flagsOf(open) & Structure))
                break;
        }
    }
    const int table = tag == Table ? -1 : findInScope(Table, TableScope);
    if (tag != Table && table < 0) {
        push(tag, 0, 0, attributes); // outside a table the parser drops it
        return;
    }
    if (tag == Caption || tag == Colgroup || tag == Tbody || tag == Thead || tag == Tfoot) {
        popTo(table + 1);
    } else if (tag == Tr) {
        int level = top();
        while (level > table && open_[level].tag != Tbody && open_[level].tag != Thead &&
               open_[level].tag != Tfoot)
            --level;
        popTo(level + 1);
        if (level == table && !pushImplied(Tbody))
            return;
        ++open_[table].rows;
        open_[table].rowWidth = 0;
    } else if (tag == Td || tag == Th) {
        int level = top();
        while (level > table && open_[level].tag != Tr && open_[level].tag != Tbody &&
               open_[level].tag != Thead && open_[level].tag != Tfoot)
            --level;
        popTo(level + 1);
        if (level == table && !pushImplied(Tbody))
            return;
        if (open_[top()].tag != Tr) {
            if (!pushImplied(Tr))
                return;
            ++open_[table].rows;
            open_[table].rowWidth = 0;
        }
        OpenElement& grid = open_[table];
        grid.rowWidth = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t(grid.rowWidth) + attributes.span, MaxSpan));
        grid.widest = std::max(grid.widest, grid.rowWidth);
    }
    push(tag, 0, 0, attributes);
}

// Before text and most start tags the parser reopens the formatting elements
// that are active but no longer open (a <b> left open across paragraphs).
void HtmlScanner::reopenFormatting()
{
    for (uint8_t tag = 0; tag < Count && result_ == PageCheck::Accepted; ++tag)
        while (active_[tag] > activeOpen_[tag] && result_ == PageCheck::Accepted)
            pushImplied(tag);
}

void HtmlScanner::rawText(uint8_t tag, uint32_t nameAt, uint16_t nameLength)
{
    const uint32_t begin = pos_;
    uint32_t end = begin;
    // The content ends at "</" and the element's name, then a space, '/',
    // '>' or the end of the page.
    for (;; end += 2) {
        end = find(end, "</");
        const uint32_t after = end + 2 + nameLength;
        if (end >= size_)
            break;
        if (after <= size_ && equalsIgnoringCase(text_ + end + 2, text_ + nameAt, nameLength) &&
            (after == size_ || isSpace(text_[after]) || text_[after] == '/' || text_[after] == '>'))
            break;
    }
    addElement(tag, DocumentLevels + openCount_ + 1, Attributes{});
    pos_ = end;
    skipPastClose();
    if (tag == Style) {
        if (styleCount_ >= page_limits::MaxStyleSheets) {
            refuse(PageCheck::TooComplex);
            return;
        }
        styles_[styleCount_++] = Range{begin, end - begin};
    } else if (tag == Textarea || tag == Xmp) {
        textRun(begin, end);
    }
}

uint8_t HtmlScanner::readTagName(uint32_t nameAt, uint16_t* nameLength)
{
    pos_ = nameAt;
    while (pos_ < size_ && !isSpace(text_[pos_]) && text_[pos_] != '/' && text_[pos_] != '>')
        ++pos_;
    *nameLength = static_cast<uint16_t>(std::min<uint32_t>(pos_ - nameAt, UINT16_MAX));
    return page_tags::find(text_ + nameAt, *nameLength);
}

int HtmlScanner::nearestSelect() const
{
    int select = top();
    while (select >= 0 && open_[select].tag != Select)
        --select;
    return select;
}

void HtmlScanner::startTag()
{
    const uint32_t nameAt = pos_ + 1;
    uint16_t nameLength = 0;
    const uint8_t tag = readTagName(nameAt, &nameLength);
    const uint32_t flags = flagsOf(tag);
    const Attributes attributes = readAttributes();
    if (flags & Merged)
        return;
    if (flags & Unshown) {
        refuse(PageCheck::Unsupported);
        return;
    }
    if (openSelects_ > 0 && !selectStart(tag, attributes))
        return;
    if (!(flags & (ClosesP | NoReopen)))
        reopenFormatting();
    if (flags & ClosesP) {
        if (tag == Li || tag == Dd || tag == Dt)
            closeListItem(tag);
        closeParagraph();
        if ((flags & Heading) && openCount_ > 0 && (flagsOf(open_[top()].tag) & Heading))
            popTo(top());
    }
    if (result_ != PageCheck::Accepted)
        return;
    if (flags & RawText) {
        rawText(tag, nameAt, nameLength);
        return;
    }
    if (tag == Isindex) {
        if (DocumentLevels + openCount_ + 3 > page_limits::MaxDepth)
            refuse(PageCheck::TooDeep);
        for (const int level : IsindexLevels)
            addElement(tag, DocumentLevels + openCount_ + level, attributes);
        return;
    }
    // Content elements, and raw-text ones a select drops before reading on.
    if (flags & (Void | RawText)) {
        addElement(tag, DocumentLevels + openCount_ + 1, attributes);
        if (tag == Col && (openCount_ == 0 || open_[top()].tag != Colgroup))
            addElement(Colgroup, DocumentLevels + openCount_ + 1, Attributes{});
        return;
    }
    if ((tag == Option || tag == Optgroup) && openCount_ > 0 && open_[top()].tag == Option)
        popTo(top());
    if (flags & Structure) {
        tableStart(tag, attributes);
        return;
    }
    if (flags & Formatting)
        ++active_[tag];
    if (!push(tag, nameAt, nameLength, attributes))
        return;
    if (flags & TextOnly) {
        textRun(pos_, size_);
        pos_ = size_;
    }
}

// Table structure that ends a select in a table (columns do not).
bool endsSelect(uint8_t tag)
{
    return (flagsOf(tag) & Structure) && tag != Col && tag != Colgroup;
}

// In a select the parser keeps options and scripts, ends the select for
// another select, an input, a text area or (in a table) table structure,
// and drops every other tag (counted here as an element all the same). True
// when the tag is to be read on as outside a select.
bool HtmlScanner::selectStart(uint8_t tag, const Attributes& attributes)
{
    if (tag == Option || tag == Optgroup || tag == Script)
        return true;
    const int select = nearestSelect();
    if (tag == Select || tag == Input || tag == Keygen || tag == Textarea ||
        (endsSelect(tag) && insideTable(select))) {
        popTo(select);
        return tag != Select;
    }
    addElement(tag, DocumentLevels + openCount_ + 1, attributes);
    return false;
}

bool HtmlScanner::insideTable(int index) const
{
    for (int i = 0; i < index; ++i)
        if (open_[i].tag == Table)
            return true;
    return false;
}

void HtmlScanner::endTag()
{
    const uint32_t nameAt = pos_ + 2;
    uint16_t nameLength = 0;
    const uint8_t tag = readTagName(nameAt, &nameLength);
    skipPastClose();
    const uint32_t flags = flagsOf(tag);
    // The parser takes the form out alone, leaving what it holds open.
    if ((flags & Merged) || tag == Form)
        return;
    // In a select it reads only the ends of options and of the select, and
    // in a table the end of open table structure, which ends the select
    // first.
    if (openSelects_ > 0 && tag != Option && tag != Optgroup && tag != Select) {
        const int select = nearestSelect();
        if (!endsSelect(tag) || !insideTable(select) || findInScope(tag, TableScope) < 0)
            return;
        popTo(select);
    }
    if (flags & Formatting) {
        const int open = findInScope(tag, Scope);
        if (open == top() && open >= 0) {
            popTo(open);
            --active_[tag];
        } else if (open >= 0) {
            // Misnested: the parser clones elements around it.
            for (uint32_t i = 0; i < AdoptionElements; ++i)
                addElement(tag, DocumentLevels + openCount_, Attributes{});
        } else if (active_[tag] > activeOpen_[tag]) {
            --active_[tag];
        }
        return;
    }
    if (flags & Structure) {
        // Outside a table the parser dropped the start tag and drops this.
        const int open = findInScope(tag, TableScope);
        if (open >= 0 && (tag == Table || insideTable(open)))
            popTo(open);
        return;
    }
    if (flags & BlockEnd) {
        int open = -1;
        if (flags & Heading) {
            for (int i = top(); i >= 0 && open < 0; --i) {
                if (flagsOf(open_[i].tag) & Heading)
                    open = i;
                else if (flagsOf(open_[i].tag) & Scope)
                    break;
            }
        } else {
            open = findInScope(tag, tag == P    ? Scope | ButtonScope
                                    : tag == Li ? Scope | ListScope
                                                : Scope);
        }
        if (open >= 0)
            popTo(open);
        else if (tag == P) // the parser adds an empty paragraph
            addElement(tag, DocumentLevels + openCount_ + 1, Attributes{});
        return;
    }
    if (tag == Br) { // read as <br>
        addElement(tag, DocumentLevels + openCount_ + 1, Attributes{});
        return;
    }
    // Any other: the nearest element of the name, unless a special element
    // comes first.
    for (int i = top(); i >= 0; --i) {
        if (sameName(open_[i], tag, nameAt, nameLength)) {
            popTo(i);
            return;
        }
        if (flagsOf(open_[i].tag) & Special)
            return;
    }
}

} // namespace

PageCheck PageScan::scanHtml(const char* text, uint32_t size)
{
    figures_ = PageFigures{};
    figures_.depth = DocumentLevels;
    HtmlScanner scanner(text, size, figures_);
    const PageCheck scanned = scanner.run();
    if (scanned != PageCheck::Accepted)
        return scanned;
    for (int i = 0; i < scanner.styleCount(); ++i) {
        const HtmlScanner::Range& style = scanner.styles()[i];
        ++figures_.styleSheets;
        addStyleSheetWork(text + style.at, style.size, figures_);
    }
    return checkWork();
}

PageCheck PageScan::scanText(const char* text, uint32_t size)
{
    figures_ = PageFigures{};
    figures_.depth = TextPageLevels;
    figures_.elements = TextPageLevels;
    const TextCount count = countText(text, size);
    figures_.words = count.words;
    figures_.spaces = count.spaces;
    figures_.pageWork = TextPageLevels * ElementWork + textWork(count, TextPageLevels);
    return checkWork();
}

PageCheck PageScan::addStyleSheet(const char* css, uint32_t size)
{
    if (figures_.styleSheets >= page_limits::MaxStyleSheets ||
        size > page_limits::MaxStyleSheetBytes)
        return PageCheck::TooComplex;
    ++figures_.styleSheets;
    addStyleSheetWork(css, size, figures_);
    return checkWork();
}

double PageScan::work() const
{
    const double floats = figures_.floats;
    return figures_.pageWork + figures_.styleWork + floats * floats * FloatPairWork;
}

PageCheck PageScan::checkWork() const
{
    return work() > page_limits::WorkBudgetMicros ? PageCheck::TooComplex : PageCheck::Accepted;
}

const char* pageRefusalText(PageCheck check)
{
    static_assert(page_limits::MaxPageBytes == 64 * 1024 && page_limits::MaxDepth == 32,
                  "the texts name the limits");
    switch (check) {
    case PageCheck::TooLarge:
        return "Page refused: larger than 64 KiB";
    case PageCheck::TooDeep:
        return "Page refused: nested deeper than 32 levels";
    case PageCheck::TooComplex:
        return "Page refused: too much to lay out in time";
    case PageCheck::Unsupported:
        return "Page refused: svg, math or template content";
    default:
        return nullptr;
    }
}
