#pragma once

// The check program's side of its exchange with the viewer: the page comes
// on standard input as "page <bytes>\n" and its bytes; a style sheet the
// parser asks for is requested with "sheet <url>\n" on standard output and
// answered "sheet <bytes>\n" and its bytes, or "none\n"; the figures go out
// as "<name> <value>\n" lines and "end\n".

#include "gui/help/PageFigures.h"

#include <cstdint>
#include <string>

namespace page_request {

// Exit statuses besides 0.
inline constexpr int ExitBadRequest = 2;
inline constexpr int ExitOutOfMemory = 3;

// The page text; false for a malformed request.
bool readPage(std::string* page);
// The sheet at the url (empty when there is none); ends the program on a
// malformed answer.
std::string requestSheet(const std::string& url);
void writeFigures(const PageFigures& figures);

} // namespace page_request
