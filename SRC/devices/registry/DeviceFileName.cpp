/*
 * Turns a device name into the path of an existing file, letting only names built from a small
 * ASCII set reach the path code.
 */
#include "devices/registry/DeviceFileName.h"

#include "platform/FileLayer.h"
#include "platform/PathConfine.h"
#include "platform/String.h"

#include <cctype>

namespace {

bool isNameCharacter(char c)
{
    // std::isalnum needs a non-negative value, hence the cast; the 0x80 bound keeps out letters a
    // locale might add.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && (std::isalnum(byte) || c == ' ' || c == '_' || c == '-' || c == '+');
}

} // namespace

bool isSafeDeviceName(const char* name)
{
    if (!name || *name == '\0')
        return false;
    int length = 0;
    for (const char* c = name; *c; ++c) {
        // Counting while scanning stops the loop at the thirteenth character.
        if (!isNameCharacter(*c) || ++length > DeviceFileNameMax)
            return false;
    }
    return true;
}

bool findDeviceNamedFile(const char* folder, const char* name, const char* extension, String& path)
{
    if (!isSafeDeviceName(name))
        return false;
    String file(name);
    file.append(extension);
    if (confinePath(folder, file.c_str(), &path) != 0)
        return false;
    FileInfo info;
    return fileStat(path.c_str(), &info) == 1 && info.size > 0 &&
           (info.attributes & FileAttributeFolder) == 0;
}
