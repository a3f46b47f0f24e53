#pragma once

// What the help viewer accepts of a page: limits judged before the viewer
// parses the page by the page check program (SRC/pagecheck), which parses
// the page with the HTML parser itself, lays it out with the layout
// library, the viewer's text measuring and page area, and draws every frame
// the viewer can show, counting that work in units no machine, load or
// build changes (gui/help/EngineWork.h, gui/help/FrameCost.h): the same
// page gets the same verdict everywhere. The limits keep the viewer's
// parse and layout of any page it accepts, and each frame it draws of it,
// well within an application's tick, and its memory bounded. The pictures
// a page shows are judged by their files.

#include <cstdint>

enum class PageCheck : uint8_t
{
    Accepted = 0,
    Pending,          // the check program runs
    Unreadable,       // missing, unreadable or out of memory
    TooLarge,         // the file is larger than MaxPageBytes
    TooDeep,          // elements nest deeper than MaxDepth
    TooDeepTables,    // table boxes nest deeper than MaxTableDepth
    TooManySheets,    // more than MaxStyleSheets style sheets, or one larger
                      // than MaxStyleSheetBytes
    TooMuchLayout,    // building, styling and laying it out is more work
                      // than MaxLayoutUnits
    TooMuchDrawing,   // a frame of it is more work than MaxFrameUnits
    Unsupported,      // svg, math or template elements: the layout library
                      // shows none of them
    ParserFailed,     // the check program ended on a signal (the HTML parser
                      // fails an assertion on some pages) or answered nonsense
    CheckTimedOut,    // the check program passed its wall or CPU time
    CheckOutOfMemory, // the check program passed its memory
    CheckUnavailable, // the check program could not be started
    PictureTooLarge,  // a picture of more than MaxPicturePixels or
                      // MaxPictureFileBytes
    PicturesTooLarge, // the viewer would hold more than MaxPagePictureBytes
                      // for the pictures, or their files have more than
                      // MaxPagePictureFileBytes
    NoFileHandles,    // the emulator is out of file descriptors
};

namespace page_limits {

// Bytes of a page file (HTML or plain text).
inline constexpr uint32_t MaxPageBytes = 64 * 1024;
// Levels of nested elements, counting the document's own html and body.
inline constexpr int MaxDepth = 32;
// Levels of table boxes nested in table boxes, those the layout library
// adds around rows and cells included: the library lays each level out
// several times over, through boxes of its own whose work is not counted.
inline constexpr int MaxTableDepth = 8;
// Style sheets of one page: its style elements, linked and imported sheets.
inline constexpr int MaxStyleSheets = 8;
// Bytes of one linked or imported style sheet.
inline constexpr uint32_t MaxStyleSheetBytes = 64 * 1024;
// Units of the layout library's work building, styling and laying out a
// page (gui/help/EngineWork.h): about 60 ms of the viewer's parse, layout
// and first frame on the release build at the most for any kind of page,
// a page of 64 KiB of words among them (bench/HelpBench.cpp).
inline constexpr uint64_t MaxLayoutUnits = 1'000'000;
// Units of drawing one frame (gui/help/FrameCost.h): about 40 ms on the
// release build at the weights' dearest.
inline constexpr uint64_t MaxFrameUnits = 500'000'000;
// Pixels of one picture, as stored in its file: lcd.loadImage's limit.
inline constexpr uint32_t MaxPicturePixels = 1u << 21;
// Bytes of one picture file.
inline constexpr uint32_t MaxPictureFileBytes = 4u << 20;
// Bytes of a page's picture files in all, which the viewer keeps while it
// shows the page.
inline constexpr uint32_t MaxPagePictureFileBytes = 16u << 20;
// Bytes of the firmware heap the viewer may hold for a page's pictures:
// each file's decoded pixels (with a PNG's decompressed rows) and a copy
// for each other size it is drawn at.
inline constexpr uint64_t MaxPagePictureBytes = 2u << 20;

// Whether the viewer draws a picture at that size.
inline constexpr bool isDrawnSize(int width, int height)
{
    return width > 0 && height > 0 && width <= UINT16_MAX && height <= UINT16_MAX &&
           uint64_t(width) * uint64_t(height) <= MaxPicturePixels;
}

} // namespace page_limits

// The reason the viewer shows for a refused page, with the limit it passed,
// "Page refused: ..."; null for Accepted, Pending and Unreadable (which
// show "Error opening file" alone).
const char* pageRefusalText(PageCheck check);
