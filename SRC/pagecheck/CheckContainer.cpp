#include "pagecheck/CheckContainer.h"

#include <ctime>
#include <string_view>

double CheckContainer::threadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) * 1e-3;
}

void CheckContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (!src || !*src || pictures_.contains(std::string_view(src)))
        return;
    PagePicture picture;
    const double start = threadCpuMicros();
    if (!source_.picture(src, &picture.width, &picture.height))
        picture.width = picture.height = 0;
    askingMicros_ += threadCpuMicros() - start;
    pictures_.emplace(src, picture);
}

void CheckContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                litehtml::tstring&)
{
    const double start = threadCpuMicros();
    text = source_.sheet(url);
    askingMicros_ += threadCpuMicros() - start;
    imported_.push_back(text);
}

const PagePicture* CheckContainer::pictureOf(const char* src) const
{
    const auto found = pictures_.find(std::string_view(src));
    return found == pictures_.end() || found->second.width == 0 ? nullptr : &found->second;
}
