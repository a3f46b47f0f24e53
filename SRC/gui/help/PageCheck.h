#pragma once

// What the help viewer accepts of a page: limits judged before the viewer
// parses the page by the page check program (SRC/pagecheck), which parses
// the page with the HTML parser itself and lays it out with the layout
// library, the viewer's text measuring and page area, timing that work, so
// that opening, parsing and laying out any page the viewer accepts stays
// well within the time bound of application calls and its memory stays
// bounded. The pictures a page shows are judged by their files.

#include "platform/AddressSanitizer.h"

#include <cstdint>

enum class PageCheck : uint8_t
{
    Accepted = 0,
    Unreadable,       // missing, unreadable or out of memory
    TooLarge,         // the file is larger than MaxPageBytes
    TooDeep,          // elements nest deeper than MaxDepth
    TooComplex,       // its layout took longer than LayoutBudgetMicros, or too many
                      // or too large style sheets
    Unsupported,      // svg, math or template elements: the layout library shows
                      // none of them
    ParserFailed,     // the check program ended on a signal (the HTML parser
                      // fails an assertion on some pages) or answered nonsense
    CheckTimedOut,    // the check program passed its wall or CPU time
    CheckOutOfMemory, // the check program passed its memory
    CheckUnavailable, // the check program could not be started
    PictureTooLarge,  // a picture of more than MaxPicturePixels
    PicturesTooLarge, // pictures of more than MaxPagePicturePixels in all
    NoFileHandles,    // the emulator is out of file descriptors
};

namespace page_limits {

// Bytes of a page file (HTML or plain text).
inline constexpr uint32_t MaxPageBytes = 64 * 1024;
// Levels of nested elements, counting the document's own html and body.
inline constexpr int MaxDepth = 32;
// Style sheets of one page: its style elements, linked and imported sheets.
inline constexpr int MaxStyleSheets = 8;
// Bytes of one linked or imported style sheet.
inline constexpr uint32_t MaxStyleSheetBytes = 64 * 1024;
// CPU microseconds the check program may spend parsing, styling and laying
// out a page: well below the 100 ms of an application call. The sanitizers
// slow that work down about tenfold.
inline constexpr double LayoutBudgetMicros = (RCE_ADDRESS_SANITIZER ? 10 : 1) * 20000.0;
// Pixels of one picture, as stored in its file: lcd.loadImage's limit.
inline constexpr uint32_t MaxPicturePixels = 1u << 21;
// Pixels of the distinct picture files of one page.
inline constexpr uint32_t MaxPagePicturePixels = 4 * MaxPicturePixels;

} // namespace page_limits

// The line the viewer shows for a refused page, null for Accepted and
// Unreadable (which show "Error opening file" alone).
const char* pageRefusalText(PageCheck check);
