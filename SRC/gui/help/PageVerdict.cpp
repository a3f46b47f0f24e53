#include "gui/help/PageVerdict.h"

PageCheck judgePage(const PageFigures& f)
{
    if (f.unsupported > 0)
        return PageCheck::Unsupported;
    if (f.depth > page_limits::MaxDepth)
        return PageCheck::TooDeep;
    if (f.tableDepth > page_limits::MaxTableDepth)
        return PageCheck::TooDeepTables;
    if (f.styleSheets > page_limits::MaxStyleSheets)
        return PageCheck::TooManySheets;
    if (f.layoutUnits > double(page_limits::MaxLayoutUnits))
        return PageCheck::TooMuchLayout;
    if (f.frameUnits > double(page_limits::MaxFrameUnits))
        return PageCheck::TooMuchDrawing;
    return PageCheck::Accepted;
}

const char* pageRefusalText(PageCheck check)
{
    static_assert(page_limits::MaxPageBytes == 64 * 1024 && page_limits::MaxDepth == 32 &&
                      page_limits::MaxTableDepth == 8 && page_limits::MaxStyleSheets == 8 &&
                      page_limits::MaxStyleSheetBytes == 64 * 1024 &&
                      page_limits::MaxLayoutUnits == 1'000'000 &&
                      page_limits::MaxFrameUnits == 500'000'000 &&
                      page_limits::MaxPicturePixels == 2 * 1024 * 1024 &&
                      page_limits::MaxPictureFileBytes == 4 * 1024 * 1024 &&
                      page_limits::MaxPagePictureBytes == 2 * 1024 * 1024 &&
                      page_limits::MaxPagePictureFileBytes == 16 * 1024 * 1024,
                  "the texts name the limits");
    switch (check) {
    case PageCheck::TooLarge:
        return "Page refused: larger than 64 KiB";
    case PageCheck::TooDeep:
        return "Page refused: nested deeper than 32 levels";
    case PageCheck::TooDeepTables:
        return "Page refused: tables nested deeper than 8 levels";
    case PageCheck::TooManySheets:
        return "Page refused: more than 8 style sheets, or one larger than 64 KiB";
    case PageCheck::TooMuchLayout:
        return "Page refused: more than 1,000,000 units of layout work";
    case PageCheck::TooMuchDrawing:
        return "Page refused: a frame of more than 500,000,000 units of drawing work";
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
        return "Page refused: a picture larger than 2 megapixels or 4 MiB";
    case PageCheck::PicturesTooLarge:
        return "Page refused: pictures needing more than 2 MiB of memory or 16 MiB of files";
    case PageCheck::NoFileHandles:
        return "Page refused: too many open files";
    default:
        return nullptr;
    }
}
