#include "gui/help/PageWork.h"

PageCheck judgePage(const PageFigures& f)
{
    if (f.unsupported > 0)
        return PageCheck::Unsupported;
    if (f.depth > page_limits::MaxDepth)
        return PageCheck::TooDeep;
    if (f.styleSheets > page_limits::MaxStyleSheets ||
        f.layoutMicros > page_limits::LayoutBudgetMicros)
        return PageCheck::TooComplex;
    return PageCheck::Accepted;
}

const char* pageRefusalText(PageCheck check)
{
    static_assert(page_limits::MaxPageBytes == 64 * 1024 && page_limits::MaxDepth == 32 &&
                      page_limits::MaxPicturePixels == 2 * 1024 * 1024 &&
                      page_limits::MaxPagePicturePixels == 8 * 1024 * 1024,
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
    case PageCheck::ParserFailed:
        return "Page refused: the HTML parser failed on it";
    case PageCheck::CheckTimedOut:
        return "Page refused: page check out of time";
    case PageCheck::CheckOutOfMemory:
        return "Page refused: page check out of memory";
    case PageCheck::CheckUnavailable:
        return "Page refused: page check not started";
    case PageCheck::PictureTooLarge:
        return "Page refused: a picture larger than 2 megapixels";
    case PageCheck::PicturesTooLarge:
        return "Page refused: pictures larger than 8 megapixels in all";
    case PageCheck::NoFileHandles:
        return "Page refused: too many open files";
    default:
        return nullptr;
    }
}
