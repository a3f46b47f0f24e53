/*
 * Answers the layout library's callbacks during a page check, taking sheets and pictures from the
 * page source and turning draw calls into costs. Picture names gather in named_ while the page is
 * parsed, and askPictures() then fetches them in one request; pictureOf() fetches a name that was
 * not among them. The draw callbacks paint nothing: they pass boxes to tiles_, from which the cost
 * of a frame is read after drawing.
 */
#include "pagecheck/CheckContainer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The text of a list marker: a number and a dot at most.
constexpr uint64_t MarkerBytes = 12;

} // namespace

void CheckContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (src && *src && !pictures_.contains(std::string_view(src)) &&
        std::find(named_.begin(), named_.end(), src) == named_.end())
        named_.emplace_back(src);
}

void CheckContainer::askPictures()
{
    ask(named_);
    named_.clear();
}

void CheckContainer::ask(const std::vector<std::string>& sources) const
{
    const std::vector<std::optional<PagePicture>> answers = source_.pictures(sources);
    // A source without a picture is stored as an empty PagePicture, so it is not asked for again.
    // A source beyond the end of a shorter answer list stays unknown, and pictureOf() may ask for
    // it later.
    for (size_t i = 0; i < sources.size() && i < answers.size(); ++i)
        pictures_.emplace(sources[i], answers[i].value_or(PagePicture{}));
}

void CheckContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                litehtml::tstring&)
{
    text = source_.sheet(url);
    countSheet(text);
    // An empty text is kept too; layOutPage counts just the sheets that have text.
    imported_.push_back(text);
}

void CheckContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text,
                               litehtml::uint_ptr font, litehtml::web_color,
                               const litehtml::position& pos)
{
    int32_t fontId = 0;
    if (text && fontOf(font, &fontId))
        tiles_.addText(pos, std::strlen(text));
}

void CheckContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker)
{
    tiles_.addText(marker.pos, MarkerBytes);
}

void CheckContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg)
{
    if (bg.image.empty()) {
        tiles_.addFill(bg.clip_box);
        return;
    }
    if (const PagePicture* picture = pictureOf(bg.image.c_str()))
        tiles_.addPicture(*picture, litehtml::position(bg.position_x, bg.position_y,
                                                       bg.image_size.width, bg.image_size.height));
}

void CheckContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                  const litehtml::position& box, bool)
{
    if (box.width == 0 && box.height == 0)
        return;
    const int top = borders.top.width;
    const int right = borders.right.width;
    const int bottom = borders.bottom.width;
    const int left = borders.left.width;
    // The four strips overlap at the corners, which are counted twice: a 100 by 50 box with 2
    // pixel borders adds 600 pixels, not 584.
    tiles_.addFill(litehtml::position(box.x, box.y, box.width, top));
    tiles_.addFill(litehtml::position(box.x + box.width - right, box.y, right, box.height));
    tiles_.addFill(litehtml::position(box.x, box.y + box.height - bottom, box.width, bottom));
    tiles_.addFill(litehtml::position(box.x, box.y, left, box.height));
}

const PagePicture* CheckContainer::pictureOf(const char* src) const
{
    auto found = pictures_.find(std::string_view(src));
    if (found == pictures_.end() && *src) {
        ask({src});
        found = pictures_.find(std::string_view(src));
    }
    // The pointer stays valid while more pictures are added, since inserting into a std::map does
    // not move its entries.
    return found == pictures_.end() || found->second.width == 0 ? nullptr : &found->second;
}
