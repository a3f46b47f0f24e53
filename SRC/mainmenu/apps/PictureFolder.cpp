/*
 * Steps from one picture path to the next or previous one in the same folder. Nothing is cached or
 * sorted: each step reads the folder again and keeps the nearest name beyond the current one, in
 * an order that ignores letter case. When nothing lies beyond, a second pass without a current
 * path wraps round to the other end.
 */
#include "mainmenu/apps/PictureFolder.h"

#include "platform/FileLayer.h"
#include "platform/String.h"

#include <cctype>
#include <string>

namespace {

constexpr uint8_t SkippedAttributes = 0x02 | 0x04 | FileAttributeFolder; // hidden, system, folder
constexpr const char* PictureExtensions[] = {"PNG", "JPG", "JPEG"};

// <0, 0, >0 as a is before, equal to or after b, letters as lower case.
int comparePaths(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // Equal characters go on until both strings end together; a shorter string meets its zero
        // first and sorts before the longer one.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

bool isFolder(const char* path)
{
    FileInfo info;
    return path[0] != 0 && fileStat(path, &info) == 1 &&
           (info.attributes & FileAttributeFolder) != 0;
}

// The folder part of path: everything before its last separator.
void folderOf(const String& path, String& folder)
{
    std::string text = path.c_str();
    const size_t separator = text.find_last_of("/\\");
    text.resize(separator == std::string::npos ? 0 : separator);
    folder = text.c_str();
}

// The best picture of the folder beyond `current` in the direction (any
// picture when current is null); false when there is none.
bool findPicture(const String& folder, const char* current, bool forward, String& found)
{
    DirHandle listing;
    if (dirOpen(folder.c_str(), &listing) != 0)
        return false;
    bool any = false;
    FileInfo info;
    String candidate;
    while (dirRead(folder.c_str(), &listing, &info) == 0) {
        if ((info.attributes & SkippedAttributes) != 0 || !isPictureName(info.name.c_str()))
            continue;
        candidate.clear();
        if (!folder.isEmpty() && (candidate.append(folder) != 0 || candidate.append('/') != 0))
            continue;
        if (candidate.append(info.name) != 0)
            continue;
        const int sign = forward ? 1 : -1;
        // The sign turns the order round for backward steps, so one test serves both directions.
        // With a, b and c and current b, forward leaves only c and backward only a.
        if (current && sign * comparePaths(candidate.c_str(), current) <= 0)
            continue;
        if (!any || sign * comparePaths(candidate.c_str(), found.c_str()) < 0) {
            found = candidate;
            any = true;
        }
    }
    dirClose(&listing);
    return any;
}

} // namespace

bool isPictureName(const char* name)
{
    if (name[0] == '.')
        return false;
    const char* extension = fileExtension(name);
    for (const char* accepted : PictureExtensions) {
        if (comparePaths(extension, accepted) == 0)
            return true;
    }
    return false;
}

void stepPicture(String& path, bool forward)
{
    String folder;
    const bool startOfFolder = isFolder(path.c_str());
    if (startOfFolder)
        folder = path;
    else
        folderOf(path, folder);
    String found;
    const char* current = startOfFolder ? nullptr : path.c_str();
    // Stepping forward from the last picture finds nothing at first, then the second call gives
    // the first one; a lone picture leads back to itself. The path is emptied only when both calls
    // fail.
    if (findPicture(folder, current, forward, found) ||
        findPicture(folder, nullptr, forward, found))
        path = found;
    else
        path.clear();
}
