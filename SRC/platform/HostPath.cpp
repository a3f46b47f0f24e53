#include "platform/HostPath.h"

#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool entryExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Name of the entry of folder equal to name ignoring ASCII case, or "".
std::string findIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return {};
    std::string match;
    while (const dirent* entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    closedir(listing);
    return match;
}

// The real path of the longest existing prefix of path; false when an
// existing entry cannot be resolved.
bool resolveExistingPrefix(std::string path, std::string* real)
{
    char resolved[PATH_MAX];
    while (!realpath(path.c_str(), resolved)) {
        if (path == "." || entryExists(path))
            return false;
        const size_t slash = path.find_last_of('/');
        path = slash == std::string::npos || slash == 0 ? "." : path.substr(0, slash);
    }
    *real = resolved;
    return true;
}

} // namespace

std::string hostRelativePath(const char* path)
{
    if (!path)
        return {};
    while (*path == '/')
        ++path;
    return path;
}

std::string joinHostPath(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    std::string joined = folder;
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

bool resolveCaseInsensitive(const std::string& path, bool resolveLast, std::string* resolved)
{
    std::string result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string component = path.substr(start, last ? std::string::npos : slash - start);
        std::string name = component;
        const bool keptAsIs = component.empty() || component == "." || component == "..";
        if (!keptAsIs && !(last && !resolveLast)) {
            const std::string exact = joinHostPath(result, component.c_str());
            if (!entryExists(exact)) {
                name = findIgnoringCase(result, component);
                if (name.empty())
                    return false;
            }
        }
        if (start > 0)
            result += '/';
        result += name;
        if (last)
            break;
        start = slash + 1;
    }
    *resolved = result;
    return true;
}

bool staysInsideCurrentFolder(const std::string& path)
{
    std::string root;
    std::string real;
    if (!resolveExistingPrefix(".", &root) ||
        !resolveExistingPrefix(path.empty() ? "." : path, &real))
        return false;
    if (root == "/" || real == root)
        return true;
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
           real[root.size()] == '/';
}
