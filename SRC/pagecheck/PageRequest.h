#pragma once

// The check program's side of its exchange with the viewer: the page comes
// on standard input as "page <bytes>\n" and its bytes; a style sheet the
// parser asks for is requested with "sheet <url>\n" on standard output and
// answered "sheet <bytes>\n" and its bytes, or "none\n"; a picture is
// requested with "picture <src>\n" and answered "picture <width> <height>
// <file> <decoded width> <decoded height> <bits per pixel> <png>\n" (see
// PagePicture) or "none\n"; the figures go out as "<name> <value>\n" lines
// (gui/help/PageFigures.h) and "end\n".

#include "gui/help/EngineWork.h"
#include "gui/help/PageFigures.h"
#include "pagecheck/PageSource.h"

#include <cstdint>
#include <map>
#include <string>

namespace page_request {

// Exit statuses besides 0.
inline constexpr int ExitBadRequest = 2;
inline constexpr int ExitOutOfMemory = 3;

// The page text; false for a malformed request.
bool readPage(std::string* page);
// The figures, the bytes of each picture file (by its number) and "end".
void writeFigures(const PageFigures& figures, const std::map<int, uint64_t>& pictureBytes);
// Ends the program once the library's work passed a limit: the work so far
// and "end".
[[noreturn]] void endPastLimit(const EngineWork& work);

// Sheets and pictures asked of the viewer's side; a malformed answer ends
// the program.
class StreamSource : public PageSource
{
public:
    std::string sheet(const std::string& url) override;
    std::vector<std::optional<PagePicture>>
    pictures(const std::vector<std::string>& sources) override;
};

} // namespace page_request
