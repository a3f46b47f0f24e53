// The HTML library's document-container operations of the help viewer:
// fonts, text, list markers, images, backgrounds, borders, case
// transformation and style-sheet import, drawn with the firmware's fonts,
// images and Canvas.

#include "gui/help/HelpViewer.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/HelpMedia.h"
#include "gui/help/HelpPageSupport.h"
#include "platform/FirmwareHeap.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Size of the layout box of an image that is not decoded (yet).
constexpr int UndecodedImageSize = 10;

const Canvas& canvasOf(litehtml::uint_ptr hdc)
{
    return *reinterpret_cast<const Canvas*>(hdc);
}

uint32_t colourOf(const litehtml::web_color& colour)
{
    return static_cast<uint32_t>(colour.red) | (static_cast<uint32_t>(colour.green) << 8) |
           (static_cast<uint32_t>(colour.blue) << 16) | (static_cast<uint32_t>(colour.alpha) << 24);
}

// The font id of a font handle; false for the "no font" handle.
bool fontOf(litehtml::uint_ptr handle, int32_t* fontId)
{
    if (handle > static_cast<litehtml::uint_ptr>(INT32_MAX))
        return false;
    *fontId = static_cast<int32_t>(handle);
    return true;
}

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
    return inRange(c, 'A', 'Z') || inRange(c, 0xC0, 0xD6) || inRange(c, 0xD8, 0xDE);
}

bool isShiftedLower(uint32_t c)
{
    return inRange(c, 'a', 'z') || inRange(c, 0xE0, 0xF6) || inRange(c, 0xF8, 0xFE);
}

// Latin Extended-A pairs with the upper case on the even code point.
bool isEvenUpperPair(uint32_t c)
{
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
        if ((lead & 0xE0) != 0xC0 || i + 1 >= text.size())
            continue;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if ((trail & 0xC0) != 0x80)
            continue;
        const uint32_t converted = convert(((lead & 0x1Fu) << 6) | (trail & 0x3Fu));
        text[i] = static_cast<char>(0xC0 | (converted >> 6));
        text[i + 1] = static_cast<char>(0x80 | (converted & 0x3F));
        ++i;
    }
}

} // namespace

litehtml::uint_ptr HelpViewer::create_font(const litehtml::tchar_t*, int size, int weight,
                                           litehtml::font_style, unsigned int,
                                           litehtml::font_metrics* fm)
{
    if (!fm)
        return static_cast<litehtml::uint_ptr>(-1);
    int compared = RoleNormal;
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

void HelpViewer::delete_font(litehtml::uint_ptr) {}

int HelpViewer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    int32_t fontId = 0;
    if (!text || !fontOf(font, &fontId))
        return 0;
    return textWidth(fontId, text);
}

void HelpViewer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                           litehtml::uint_ptr font, litehtml::web_color color,
                           const litehtml::position& pos)
{
    int32_t fontId = 0;
    if (!text || !fontOf(font, &fontId))
        return;
    const Canvas& canvas = canvasOf(hdc);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = colourOf(color);
    canvas.drawText(origin.x + pos.x, origin.y + pos.y, text, fontId);
}

int HelpViewer::pt_to_px(int pt) const
{
    return pt * 3 / 2;
}

int HelpViewer::get_default_font_size() const
{
    return fontHeight(fontForRole(RoleNormal));
}

const litehtml::tchar_t* HelpViewer::get_default_font_name() const
{
    return "sans-serif";
}

void HelpViewer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    const Canvas& canvas = canvasOf(hdc);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int x = origin.x + marker.pos.x;
    const int y = origin.y + marker.pos.y;
    const int w = marker.pos.width;
    const int h = marker.pos.height;
    drawColor = colourOf(marker.color);
    char text[16];
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc:
        canvas.fillCircle(x + w - 4, y + (h + 2) / 2, 3);
        return;
    case litehtml::list_style_type_square:
        canvas.fillRect(x + w - 6, y + (h - 1) / 2, 5, 5);
        return;
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin:
        std::snprintf(text, sizeof text, "%c.", static_cast<char>(marker.index + 96));
        break;
    case litehtml::list_style_type_decimal:
    case litehtml::list_style_type_decimal_leading_zero:
    case litehtml::list_style_type_lower_greek:
    case litehtml::list_style_type_lower_roman:
    case litehtml::list_style_type_upper_alpha:
    case litehtml::list_style_type_upper_latin:
    case litehtml::list_style_type_upper_roman:
        std::snprintf(text, sizeof text, "%d.", marker.index);
        break;
    default:
        return;
    }
    int32_t markerFont = 0;
    const int width = fontOf(marker.font, &markerFont) ? textWidth(markerFont, text) : 0;
    canvas.drawText(x + w - width, y, text, fontForRole(RoleNormal));
}

void HelpViewer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (src)
        images_.registerImage(src);
}

void HelpViewer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*,
                                litehtml::size& sz)
{
    const ImageCache::Entry* entry = images_.find(src);
    if (!entry)
        return;
    if (entry->decodedWidth != 0) {
        sz.width = entry->decodedWidth;
        sz.height = entry->decodedHeight;
    } else {
        sz.width = UndecodedImageSize;
        sz.height = UndecodedImageSize;
    }
}

void HelpViewer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    const Canvas& canvas = canvasOf(hdc);
    if (!bg.image.empty()) {
        bool firstLoad = false;
        images_.drawImage(canvas, bg.image.c_str(), bg.position_x, bg.position_y, &firstLoad);
        if (firstLoad)
            imageFirstLoaded_ = true;
        return;
    }
    const litehtml::position& box = bg.clip_box;
    if (box.width <= 0 || box.height <= 0)
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = colourOf(bg.color) | 0xFF000000u;
    canvas.fillRect(origin.x + box.x, origin.y + box.y, box.width, box.height);
}

void HelpViewer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                              const litehtml::position& draw_pos, bool)
{
    const int x = draw_pos.x;
    const int y = draw_pos.y;
    const int w = draw_pos.width;
    const int h = draw_pos.height;
    if (w == 0 && h == 0)
        return;
    const Canvas& canvas = canvasOf(hdc);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    // One side: a 1-pixel line (canvas coordinates) or a filled band (screen
    // coordinates); every visible style is drawn solid.
    const auto side = [&](const litehtml::border& border, int x1, int y1, int x2, int y2, int bandX,
                          int bandY, int bandW, int bandH) {
        if (border.width <= 0 || border.style <= litehtml::border_style_hidden)
            return;
        drawColor = colourOf(border.color);
        if (border.width == 1)
            canvas.drawLine(x1, y1, x2, y2, 1);
        else
            canvas.fillRect(origin.x + bandX, origin.y + bandY, bandW, bandH);
    };
    const int top = borders.top.width;
    const int right = borders.right.width;
    const int bottom = borders.bottom.width;
    const int left = borders.left.width;
    side(borders.top, x, y, x + w - 1, y, x, y, w, top);
    side(borders.right, x + w - 1, y, x + w - 1, y + h - 1, x + w - right, y, right, h);
    side(borders.bottom, x, y + h - 1, x + w - 1, y + h - 1, x, y + h - bottom, w, bottom);
    side(borders.left, x, y, x, y + h - 1, x, y, left, h);
}

void HelpViewer::set_caption(const litehtml::tchar_t* caption)
{
    if (caption)
        caption_ = String(caption);
}

void HelpViewer::set_base_url(const litehtml::tchar_t* base_url)
{
    if (base_url && std::strcmp(base_url, folder_.c_str()) != 0)
        folder_.assign(base_url);
}

void HelpViewer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void HelpViewer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void HelpViewer::set_cursor(const litehtml::tchar_t*) {}

void HelpViewer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    switch (tt) {
    case litehtml::text_transform_capitalize:
    case litehtml::text_transform_uppercase:
        convertCase(text, toUpperCase);
        break;
    case litehtml::text_transform_lowercase:
        convertCase(text, toLowerCase);
        break;
    default:
        break;
    }
}

void HelpViewer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                            litehtml::tstring&)
{
    // The parse asks for the sheets the check read, in the same order; any
    // other refuses the page once parsed.
    const std::vector<PageChecker::Sheet>& sheets = checker_.sheets();
    if (sheetsTaken_ >= sheets.size() || sheets[sheetsTaken_].url != url) {
        styleRefused_ = true;
        return;
    }
    const PageChecker::Sheet& sheet = sheets[sheetsTaken_++];
    if (sheet.found)
        text = sheet.text;
}

void HelpViewer::set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool)
{
}

void HelpViewer::del_clip() {}

void HelpViewer::get_client_rect(litehtml::position& client) const
{
    client.width = clientWidth_;
    client.height = clientHeight_;
}

std::shared_ptr<litehtml::element>
HelpViewer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                           const std::shared_ptr<litehtml::document>&)
{
    return nullptr;
}

void HelpViewer::get_media_features(litehtml::media_features& media) const
{
    describeHelpMedia(media, clientWidth_, clientHeight_, DisplayDriver::Width,
                      DisplayDriver::Height);
}

void HelpViewer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}
