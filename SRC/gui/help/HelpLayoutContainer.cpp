/*
 * Answers what the layout library asks while it parses and lays out a help page: fonts and text
 * widths, picture sizes, letter case, the view's size and the element objects. createDocument
 * starts a page, prepareLinks readies its links and layOut renders it. Text measured, markup
 * parsed and sheets counted are added to work_, the same count the elements add to.
 */
#include "gui/help/HelpLayoutContainer.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/CountedElements.h"
#include "gui/help/HelpMedia.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Text roles used for page fonts.
constexpr int RoleNormal = 0;
constexpr int RoleBold = 1;
constexpr int RoleLargerBold = 2;
constexpr int RoleSmall = 3;
constexpr int RoleLarge = 4;
constexpr int BoldWeight = 700;

bool inRange(uint32_t c, uint32_t first, uint32_t last)
{
    return c >= first && c <= last;
}

// Latin letters whose cases are 32 apart, upper-case side.
bool isShiftedUpper(uint32_t c)
{
    // 0xD7 and 0xDF are left out: the multiplication sign is no letter, and the sharp s has no
    // capital 32 below it. The lower-case ranges skip the division sign at 0xF7, and 0xFF, whose
    // capital is 0x178.
    return inRange(c, 'A', 'Z') || inRange(c, 0xC0, 0xD6) || inRange(c, 0xD8, 0xDE);
}

bool isShiftedLower(uint32_t c)
{
    return inRange(c, 'a', 'z') || inRange(c, 0xE0, 0xF6) || inRange(c, 0xF8, 0xFE);
}

// Latin Extended-A pairs with the upper case on the even code point.
bool isEvenUpperPair(uint32_t c)
{
    // 0x130 and 0x131, the dotted and dotless i, are left out because their partners are ASCII
    // letters, which would change the encoded length.
    return inRange(c, 0x100, 0x12F) || inRange(c, 0x134, 0x137) || inRange(c, 0x14A, 0x177);
}

// Latin Extended-A pairs with the upper case on the odd code point.
bool isOddUpperPair(uint32_t c)
{
    return inRange(c, 0x139, 0x148) || inRange(c, 0x179, 0x17E);
}

uint32_t toUpperCase(uint32_t c)
{
    if (isShiftedLower(c))
        return c - 32;
    // The lower case is the second of each pair: 0x101 becomes 0x100, and 0x13A becomes 0x139.
    if ((isEvenUpperPair(c) && (c & 1)) || (isOddUpperPair(c) && !(c & 1)))
        return c - 1;
    return c;
}

uint32_t toLowerCase(uint32_t c)
{
    if (isShiftedUpper(c))
        return c + 32;
    if ((isEvenUpperPair(c) && !(c & 1)) || (isOddUpperPair(c) && (c & 1)))
        return c + 1;
    return c;
}

// Converts the one- and two-byte UTF-8 characters of the text in place;
// longer sequences and stray bytes stay as they are. Every mapped code point
// keeps its encoded length.
void convertCase(litehtml::tstring& text, uint32_t (*convert)(uint32_t))
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            text[i] = static_cast<char>(convert(lead));
            continue;
        }
        // Skips anything but a two-byte lead with a byte after it. The trail bytes of longer
        // sequences fail this test too, so they pass unchanged one by one.
        if ((lead & 0xE0) != 0xC0 || i + 1 >= text.size())
            continue;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if ((trail & 0xC0) != 0x80)
            continue;
        // For example C3 A9 gives 0xE9, whose upper case 0xC9 is written back as C3 89.
        const uint32_t converted = convert(((lead & 0x1Fu) << 6) | (trail & 0x3Fu));
        text[i] = static_cast<char>(0xC0 | (converted >> 6));
        text[i + 1] = static_cast<char>(0x80 | (converted & 0x3F));
        ++i;
    }
}

} // namespace

std::string HelpLayoutContainer::userStyleSheetText(uint32_t text, uint32_t border, uint32_t link)
{
    // Red is in the lowest byte: 0x0000FF gives #ff0000. The buffer holds exactly the seven
    // characters and the terminator.
    const auto rgb = [](uint32_t colour) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                      (colour >> 16) & 0xFF);
        return std::string(hex);
    };
    return "body{color:" + rgb(text) + "}*{border-color:" + rgb(border) +
           "}a#hover{border-bottom:2px solid " + rgb(link) + "}a{color:" + rgb(link) + "}";
}

// Gives each anchor the a#hover rule without showing it. The id is "hover" only while the sheet is
// applied, so that the rule matches and is kept with the element; refresh_styles then works out
// the styles again without the id, leaving the rule attached but inactive. Any id the page gave
// the anchor is replaced by an empty one.
litehtml::elements_vector HelpLayoutContainer::prepareLinks(const litehtml::document::ptr& document,
                                                            const litehtml::css& userSheet)
{
    if (!document || !document->root())
        return {};
    litehtml::elements_vector links = document->root()->select_all("a");
    for (const litehtml::element::ptr& anchor : links) {
        anchor->set_attr("id", "hover");
        anchor->apply_stylesheet(userSheet);
        anchor->set_attr("id", "");
        anchor->refresh_styles();
    }
    return links;
}

litehtml::document::ptr HelpLayoutContainer::createDocument(const char* html,
                                                            litehtml::context& context,
                                                            litehtml::css* userSheet)
{
    // Counted before parsing, one unit a byte; `html` must not be null.
    work_.addLayout(std::strlen(html));
    return litehtml::document::createFromUTF8(html, this, &context, userSheet);
}

void HelpLayoutContainer::countSheet(const litehtml::tstring& text)
{
    work_.addLayout(SheetByteWeight * text.size());
}

void HelpLayoutContainer::layOut(litehtml::document& document, int width)
{
    // render returns the width the content needs. If a page laid out at 600 needs only 420, it is
    // rendered again at 420; wider content keeps the first layout.
    const int needed = document.render(width);
    if (needed < width)
        document.render(needed);
}

bool HelpLayoutContainer::fontOf(litehtml::uint_ptr handle, int32_t* fontId)
{
    // Rejects the -1 that create_font returns on failure, which is a huge value in the unsigned
    // handle type.
    if (handle > static_cast<litehtml::uint_ptr>(INT32_MAX))
        return false;
    *fontId = static_cast<int32_t>(handle);
    return true;
}

litehtml::uint_ptr HelpLayoutContainer::create_font(const litehtml::tchar_t*, int size, int weight,
                                                    litehtml::font_style, unsigned int,
                                                    litehtml::font_metrics* fm)
{
    if (!fm)
        return static_cast<litehtml::uint_ptr>(-1);
    int compared = RoleNormal;
    // Remembers the last role tested, since the metrics come from that font and not always from
    // the chosen one: small text of normal weight is given RoleSmall but the metrics of
    // RoleNormal. The order of the tests therefore matters. RoleLarge is tried first, so text that
    // large ignores its weight.
    const auto fits = [&](int role) {
        compared = role;
        return size >= fontHeight(fontForRole(role));
    };
    int chosen = RoleSmall;
    if (fits(RoleLarge))
        chosen = RoleLarge;
    else if (weight >= BoldWeight)
        chosen = fits(RoleLargerBold) ? RoleLargerBold : fits(RoleBold) ? RoleBold : RoleSmall;
    else if (fits(RoleNormal))
        chosen = RoleNormal;
    const int32_t comparedFont = fontForRole(compared);
    fm->height = fontHeight(comparedFont);
    fm->ascent = fontAscent(comparedFont);
    fm->descent = fm->height - fm->ascent;
    fm->x_height = fm->ascent / 2;
    fm->draw_spaces = false;
    return static_cast<litehtml::uint_ptr>(fontForRole(chosen));
}

int HelpLayoutContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    int32_t fontId = 0;
    if (!text || !fontOf(font, &fontId))
        return 0;
    work_.addLayout(1 + std::strlen(text));
    return textWidth(fontId, text);
}

std::shared_ptr<litehtml::element>
HelpLayoutContainer::create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                    const std::shared_ptr<litehtml::document>& doc)
{
    // A null result is passed on, and the library then makes the element itself.
    return createCountedElement(tag, doc, work_);
}

int HelpLayoutContainer::pt_to_px(int pt) const
{
    // Integer arithmetic rounds down: 12 pt gives 18 px, 11 pt gives 16.
    return pt * 3 / 2;
}

int HelpLayoutContainer::get_default_font_size() const
{
    // Being the height of the normal font, this size just passes create_font's test for
    // RoleNormal.
    return fontHeight(fontForRole(RoleNormal));
}

const litehtml::tchar_t* HelpLayoutContainer::get_default_font_name() const
{
    return "sans-serif";
}

void HelpLayoutContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*,
                                         litehtml::size& sz)
{
    // An unknown picture leaves `sz` as the library passed it.
    if (const PagePicture* picture = src ? pictureOf(src) : nullptr) {
        sz.width = picture->width;
        sz.height = picture->height;
    }
}

void HelpLayoutContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    switch (tt) {
    case litehtml::text_transform_capitalize:
    case litehtml::text_transform_uppercase:
        convertCase(text, toUpperCase);
        break;
    case litehtml::text_transform_lowercase:
        convertCase(text, toLowerCase);
        break;
    // Other values leave the text unchanged.
    default:
        break;
    }
}

void HelpLayoutContainer::get_client_rect(litehtml::position& client) const
{
    client = litehtml::position(0, 0, ViewWidth, ViewHeight);
}

void HelpLayoutContainer::get_media_features(litehtml::media_features& media) const
{
    describeHelpMedia(media, ViewWidth, ViewHeight, DisplayDriver::Width, DisplayDriver::Height);
}

void HelpLayoutContainer::get_language(litehtml::tstring& language,
                                       litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}
