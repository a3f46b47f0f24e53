// The HTML library's drawing operations of the help viewer, with the firmware's
// fonts, images and Canvas, and the style sheets and pictures the page check
// read for the page.

#include "gui/help/HelpViewer.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"

#include <cstdio>
#include <cstring>

namespace {

// The text role of list markers.
constexpr int MarkerRole = 0;

// Undoes the cast in HelpViewer::draw(), which passes its canvas through the library as the
// handle. The reference is good only during that draw call.
const Canvas& canvasOf(litehtml::uint_ptr hdc)
{
    return *reinterpret_cast<const Canvas*>(hdc);
}

// Red goes into the lowest byte and alpha into the highest: red 0x12, green 0x34, blue 0x56 and
// alpha 0xFF give 0xFF563412. Each part is widened first, as shifting an alpha of 128 or more by
// 24 would not fit a signed int.
uint32_t colourOf(const litehtml::web_color& colour)
{
    return static_cast<uint32_t>(colour.red) | (static_cast<uint32_t>(colour.green) << 8) |
           (static_cast<uint32_t>(colour.blue) << 16) | (static_cast<uint32_t>(colour.alpha) << 24);
}

} // namespace

void HelpViewer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                           litehtml::uint_ptr font, litehtml::web_color color,
                           const litehtml::position& pos)
{
    int32_t fontId = 0;
    if (!text || !fontOf(font, &fontId))
        return;
    const Canvas& canvas = canvasOf(hdc);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    // drawText() takes no colour argument; it is passed through the shared drawColor, which must
    // therefore be set before each drawing call.
    drawColor = colourOf(color);
    canvas.drawText(origin.x + pos.x, origin.y + pos.y, text, fontId);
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
        // Markers sit at the right end of their box, next to the item's text. With x 10 and w 20
        // the centre is at 26 and the radius of 3 reaches 29, just inside the edge at 30. Circle
        // and disc are both drawn filled.
        canvas.fillCircle(x + w - 4, y + (h + 2) / 2, 3);
        return;
    case litehtml::list_style_type_square:
        canvas.fillRect(x + w - 6, y + (h - 1) / 2, 5, 5);
        return;
    case litehtml::list_style_type_lower_alpha:
    case litehtml::list_style_type_lower_latin:
        // 96 is the character before 'a', so indexes 1 to 26 give "a." to "z.".
        std::snprintf(text, sizeof text, "%c.", static_cast<char>(marker.index + 96));
        break;
    // These styles share plain decimal numbers: the third item shows "3." even in a roman or greek
    // list.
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
    // Aligns the text's end with the box's right edge: with x 10, w 30 and a measured width of 12
    // it starts at 28. If the marker's font is unknown, the width counts as 0.
    int32_t markerFont = 0;
    const int width = fontOf(marker.font, &markerFont) ? textWidth(markerFont, text) : 0;
    canvas.drawText(x + w - width, y, text, fontForRole(MarkerRole));
}

// Registers only pictures the check has read; for any other source nothing happens, and no file is
// opened here.
void HelpViewer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (const PagePicture* picture = src ? checker_.picture(src) : nullptr)
        images_.registerImage(*picture);
}

void HelpViewer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    const Canvas& canvas = canvasOf(hdc);
    // A background with an image ends here whether or not the picture is known, so its colour is
    // not painted.
    if (!bg.image.empty()) {
        if (const PagePicture* picture = checker_.picture(bg.image.c_str()))
            images_.drawImage(canvas, picture->path.c_str(), bg.position_x, bg.position_y,
                              bg.image_size.width, bg.image_size.height);
        return;
    }
    const litehtml::position& box = bg.clip_box;
    if (box.width <= 0 || box.height <= 0)
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    // The fill is always opaque: a colour of 0x80563412 is painted as 0xFF563412.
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
        // The library numbers the styles none and hidden lowest, so this one comparison leaves out
        // both.
        if (border.width <= 0 || border.style <= litehtml::border_style_hidden)
            return;
        drawColor = colourOf(border.color);
        if (border.width == 1)
            canvas.drawLine(x1, y1, x2, y2, 1);
        else
            canvas.fillRect(origin.x + bandX, origin.y + bandY, bandW, bandH);
    };
    // Lines run through the box's outermost pixels and bands grow inwards from there. For x 10 and
    // w 50 a 1-pixel right border is at 59, and a 3-pixel one fills 57 to 59.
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

// Changes the folder against which followLink() resolves the page's links from then on.
void HelpViewer::set_base_url(const litehtml::tchar_t* base_url)
{
    if (base_url && std::strcmp(base_url, folder_.c_str()) != 0)
        folder_.assign(base_url);
}

void HelpViewer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                            litehtml::tstring&)
{
    // The parse asks for the sheets the check read, in the same order; any
    // other refuses the page once parsed.
    const std::vector<PageChecker::Sheet>& sheets = checker_.sheets();
    // Position and address must both match, so a sheet requested out of turn is refused even if
    // the check read it. settle() turns the flag into TooManySheets.
    if (sheetsTaken_ >= sheets.size() || sheets[sheetsTaken_].url != url) {
        styleRefused_ = true;
        return;
    }
    // A sheet the check did not find uses up its turn as well, otherwise the next request would be
    // compared with the wrong entry.
    const PageChecker::Sheet& sheet = sheets[sheetsTaken_++];
    if (sheet.found)
        text = sheet.text;
    countSheet(text);
}

// The parse in settle() comes before the page's first draw, so it sees the ViewWidth and
// ViewHeight that reset() put back.
void HelpViewer::get_client_rect(litehtml::position& client) const
{
    client.width = clientWidth_;
    client.height = clientHeight_;
}

// Answers from the same pictures as load_image() and draw_background(), so the base class and the
// drawing agree on them.
const PagePicture* HelpViewer::pictureOf(const char* src) const
{
    return checker_.picture(src);
}
