#include "pagecheck/CheckContainer.h"

#include "gui/help/HelpMedia.h"
#include "pagecheck/PageRequest.h"

#include <cstring>

namespace {

// The help page form's client area and the display, as the viewer reports
// them to media queries.
constexpr int ClientWidth = 460;
constexpr int ClientHeight = 415;
constexpr int DisplayWidth = 480;
constexpr int DisplayHeight = 480;
constexpr int FontSize = 16;
constexpr int CharacterWidth = 8;
constexpr int ImageSide = 10;

} // namespace

litehtml::uint_ptr CheckContainer::create_font(const litehtml::tchar_t*, int size, int,
                                               litehtml::font_style, unsigned int,
                                               litehtml::font_metrics* fm)
{
    if (fm) {
        fm->height = size;
        fm->ascent = size * 3 / 4;
        fm->descent = size - fm->ascent;
        fm->x_height = fm->ascent / 2;
        fm->draw_spaces = false;
    }
    return 1;
}

int CheckContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr)
{
    return static_cast<int>(std::strlen(text)) * CharacterWidth;
}

int CheckContainer::get_default_font_size() const
{
    return FontSize;
}

void CheckContainer::get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*,
                                    litehtml::size& sz)
{
    sz.width = ImageSide;
    sz.height = ImageSide;
}

void CheckContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                litehtml::tstring&)
{
    if (!importing_)
        return;
    text = page_request::requestSheet(url);
    imported_.push_back(text);
}

void CheckContainer::get_client_rect(litehtml::position& client) const
{
    client = litehtml::position(0, 0, ClientWidth, ClientHeight);
}

void CheckContainer::get_media_features(litehtml::media_features& media) const
{
    describeHelpMedia(media, ClientWidth, ClientHeight, DisplayWidth, DisplayHeight);
}

void CheckContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}
