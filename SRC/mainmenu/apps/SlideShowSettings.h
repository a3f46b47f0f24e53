#pragma once

#include "platform/String.h"

// ./Images.jsn, where the image slideshow keeps the picture it showed last:
// one JSON object with the member "Path".
namespace slide_show_settings {

inline constexpr const char* FileName = "./Images.jsn";

// The stored path; false (path unchanged) when the file is missing or
// malformed or has no text "Path".
bool readPath(String& path);
// Writes the file whole: 0, or the save's result code.
int storePath(const String& path);

} // namespace slide_show_settings
