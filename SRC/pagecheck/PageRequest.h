#pragma once

// The check program's side of its exchange with the viewer: the page comes
// on standard input as "page <bytes>\n" and its bytes; a style sheet the
// parser asks for is requested with "sheet <url>\n" on standard output and
// answered "sheet <bytes>\n" and its bytes, or "none\n"; a picture's size
// is requested with "picture <src>\n" and answered "picture <width>
// <height>\n" or "none\n"; the figures go out as "<name> <value>\n" lines
// and "end\n".

#include "gui/help/PageFigures.h"
#include "pagecheck/PageSource.h"

#include <cstdint>
#include <string>

namespace page_request {

// Exit statuses besides 0.
inline constexpr int ExitBadRequest = 2;
inline constexpr int ExitOutOfMemory = 3;

// The page text; false for a malformed request.
bool readPage(std::string* page);
void writeFigures(const PageFigures& figures);

// Sheets and pictures asked of the viewer's side; a malformed answer ends
// the program.
class StreamSource : public PageSource
{
public:
    std::string sheet(const std::string& url) override;
    bool picture(const std::string& src, int* width, int* height) override;
};

} // namespace page_request
