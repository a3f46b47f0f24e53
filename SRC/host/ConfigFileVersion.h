#pragma once

#include <cstddef>
#include <string>

// The "version" of a Config.jsn text, read by the firmware's own JSON reader
// (comments, a comma before a closing bracket, member names in any letter
// case), so the desktop judges the file as the firmware reads it. True with
// the version (empty when the member is missing or not a string) when the
// reader takes the text as an object; false otherwise. Kept apart from the
// Qt code, whose keywords clash with the reader's names.
bool readConfigFileVersion(const char* text, size_t size, std::string* version);
