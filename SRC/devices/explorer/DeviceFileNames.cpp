/*
 * Turns file names offered by a device into local names and decides which local paths a download
 * may be written to.
 */
#include "devices/explorer/DeviceFileNames.h"

#include "platform/PathConfine.h"
#include "platform/ResultCode.h"
#include "platform/String.h"

#include <cstring>

namespace {

constexpr char Replacement = '_';
constexpr char ExportFolderName[] = "Export";
constexpr char ExportPrefix[] = "Export/";

// Compared as unsigned, since bytes from 0x80 up could be negative as char and count as control
// bytes.
bool isControlByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

void deviceFileBaseName(const char* offered, String* out)
{
    const char* base = offered;
    for (const char* p = offered; *p; ++p) {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    out->clear();
    bool onlyDots = true;
    for (const char* p = base; *p; ++p) {
        out->append(isControlByte(*p) ? Replacement : *p);
        onlyDots = onlyDots && *p == '.';
    }
    // Also true for an empty name, so "logs/" and ".." both become "_".
    if (onlyDots)
        *out = "_";
}

// Accepts "Export/a.txt" with or without a leading "./"; an empty name or a trailing slash is
// refused, and confinePath() checks the rest.
bool isExportFilePath(const char* path)
{
    if (std::strncmp(path, "./", 2) == 0)
        path += 2;
    const size_t prefix = sizeof ExportPrefix - 1;
    if (std::strncmp(path, ExportPrefix, prefix) != 0)
        return false;
    const char* name = path + prefix;
    const size_t length = std::strlen(name);
    String confined;
    return length > 0 && name[length - 1] != '/' &&
           confinePath(ExportFolderName, name, &confined) == ResultOk;
}
