#include "pagecheck/CheckContainer.h"

#include <string_view>

void CheckContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (!src || !*src || pictures_.contains(std::string_view(src)))
        return;
    PagePicture picture;
    if (!source_.picture(src, &picture.width, &picture.height))
        picture.width = picture.height = 0;
    pictures_.emplace(src, picture);
}

void CheckContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                litehtml::tstring&)
{
    text = source_.sheet(url);
    imported_.push_back(text);
}

const PagePicture* CheckContainer::pictureOf(const char* src) const
{
    const auto found = pictures_.find(std::string_view(src));
    return found == pictures_.end() || found->second.width == 0 ? nullptr : &found->second;
}
