#pragma once

// The HTML element names the page check tells apart, with what the HTML
// parser (gumbo, as the layout library uses it) does with them: elements
// without content, elements whose content is raw text, formatting elements
// it reopens, the special elements and scope boundaries of its tree
// construction, the start tags that close an open paragraph, the end tags
// that close their element wherever it is in scope, table structure, and
// the elements whose content the viewer never shows (svg, math, template),
// whose parsing follows rules of its own. Names not in the table are
// `Other`.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace page_tags {

enum Flag : uint32_t
{
    Void = 0x00001,        // no content and no end tag
    RawText = 0x00002,     // content up to its end tag is text, not markup
    Formatting = 0x00004,  // kept in the list of active formatting elements
    Special = 0x00008,     // ends the search of an end tag for a plain element
    Scope = 0x00010,       // boundary of "in scope"
    ButtonScope = 0x00020, // further boundary of "in button scope"
    ListScope = 0x00040,   // further boundary of "in list item scope"
    TableScope = 0x00080,  // boundary of "in table scope"
    ClosesP = 0x00100,     // its start tag closes a paragraph in button scope
    Heading = 0x00200,
    Unshown = 0x00400,   // svg, math, template: content the viewer does not show
    Merged = 0x00800,    // html, body: merged into the document's own
    TextOnly = 0x01000,  // plaintext: the rest of the page is text
    NoReopen = 0x02000,  // its start tag reopens no formatting element
    BlockEnd = 0x04000,  // its end tag closes it when it is in scope
    Structure = 0x08000, // table structure, dropped outside a table
};

struct Tag
{
    std::string_view name; // lower case
    uint32_t flags;
};

inline constexpr uint32_t S = Special;
inline constexpr uint32_t F = Formatting;
// A block: closes a paragraph at its start and itself at its end.
inline constexpr uint32_t Block = Special | ClosesP | BlockEnd;
inline constexpr uint32_t HeadPart = Special | NoReopen;
inline constexpr uint32_t TablePart = Special | NoReopen | Structure;

// Sorted by name.
inline constexpr Tag Tags[] = {
    {"a", Formatting},
    {"address", Block},
    {"applet", S | Scope | BlockEnd},
    {"area", S | Void},
    {"article", Block},
    {"aside", Block},
    {"b", F},
    {"base", HeadPart | Void},
    {"basefont", HeadPart | Void},
    {"bgsound", HeadPart | Void},
    {"big", F},
    {"blockquote", Block},
    {"body", S | Merged},
    {"br", S | Void},
    {"button", S | ButtonScope | BlockEnd},
    {"caption", TablePart | Scope},
    {"center", Block},
    {"code", F},
    {"col", TablePart | Void},
    {"colgroup", TablePart},
    {"dd", Block},
    {"details", Block},
    {"dir", Block},
    {"div", Block},
    {"dl", Block},
    {"dt", Block},
    {"em", F},
    {"embed", S | Void},
    {"fieldset", Block},
    {"figcaption", Block},
    {"figure", Block},
    {"font", F},
    {"footer", Block},
    {"form", S | ClosesP},
    {"frame", HeadPart | Void},
    {"frameset", HeadPart},
    {"h1", Block | Heading},
    {"h2", Block | Heading},
    {"h3", Block | Heading},
    {"h4", Block | Heading},
    {"h5", Block | Heading},
    {"h6", Block | Heading},
    {"head", HeadPart},
    {"header", Block},
    {"hgroup", Block},
    {"hr", S | ClosesP | Void},
    {"html", S | Scope | TableScope | Merged},
    {"i", F},
    {"iframe", S | RawText},
    {"image", Void},
    {"img", S | Void},
    {"input", S | Void},
    {"isindex", S | Void},
    {"keygen", S | Void},
    {"li", Block},
    {"link", HeadPart | Void},
    {"listing", Block},
    {"main", Block},
    {"marquee", S | Scope | BlockEnd},
    {"math", Unshown},
    {"menu", Block},
    {"meta", HeadPart | Void},
    {"nav", Block},
    {"nobr", F},
    {"noembed", S | RawText},
    {"noframes", HeadPart | RawText},
    {"noscript", S},
    {"object", S | Scope | BlockEnd},
    {"ol", Block | ListScope},
    {"optgroup", 0},
    {"option", 0},
    {"p", Block},
    {"param", S | Void},
    {"plaintext", S | ClosesP | TextOnly},
    {"pre", Block},
    {"s", F},
    {"script", HeadPart | RawText},
    {"section", Block},
    {"select", S},
    {"small", F},
    {"source", S | Void},
    {"span", 0},
    {"strike", F},
    {"strong", F},
    {"style", HeadPart | RawText},
    {"summary", Block},
    {"svg", Unshown},
    {"table", TablePart | Scope | TableScope},
    {"tbody", TablePart},
    {"td", TablePart | Scope},
    {"template", HeadPart | Scope | TableScope | Unshown},
    {"textarea", S | RawText},
    {"tfoot", TablePart},
    {"th", TablePart | Scope},
    {"thead", TablePart},
    {"title", HeadPart | RawText},
    {"tr", TablePart},
    {"track", S | Void},
    {"tt", F},
    {"u", F},
    {"ul", Block | ListScope},
    {"wbr", S | Void},
    {"xmp", S | ClosesP | RawText},
};

inline constexpr uint8_t Count = static_cast<uint8_t>(std::size(Tags));
// Every name outside the table.
inline constexpr uint8_t Other = Count;

// The identifier of a lower-case name (Other when it is not in the table).
constexpr uint8_t idOf(std::string_view name)
{
    for (uint8_t id = 0; id < Count; ++id)
        if (Tags[id].name == name)
            return id;
    return Other;
}

// The identifier of a name in any case (not zero-terminated).
uint8_t find(const char* name, size_t length);

constexpr uint32_t flagsOf(uint8_t id)
{
    return id < Count ? Tags[id].flags : 0;
}

} // namespace page_tags
