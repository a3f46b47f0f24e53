/*
 * Finds the host entry that a firmware path means when only the ASCII case of its names differs,
 * and tests whether a path stays inside the current folder. The path walk asks the file system for
 * each exact name first and falls back to a folded listing of one folder, kept in a global.
 * Lookups, FolderListingUpdate and forgetFolderListing share that listing without a lock, so their
 * calls must not overlap.
 */
#include "platform/HostPath.h"

#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool entryExists(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a dangling link counts as an entry; resolveExistingPrefix
    // then reaches it and fails in realpath.
    return lstat(path.c_str(), &status) == 0;
}

std::string foldedCase(const char* name)
{
    std::string folded = name;
    for (char& byte : folded)
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    return folded;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entries of the folder read last, by their names folded to lower case
// (the first of equal folded names in listing order).
struct FolderListing
{
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::unordered_map<std::string, std::string> byFoldedName;

    // Same folder, though its entries may have changed since; describes() also requires both times
    // to match.
    bool isOf(const struct stat& folder) const
    {
        return valid && folder.st_dev == device && folder.st_ino == inode;
    }
    bool describes(const struct stat& folder) const
    {
        return isOf(folder) && sameTime(folder.st_mtim, modified) &&
               sameTime(folder.st_ctim, changed);
    }
    void take(const struct stat& folder)
    {
        valid = true;
        device = folder.st_dev;
        inode = folder.st_ino;
        modified = folder.st_mtim;
        changed = folder.st_ctim;
    }
};
FolderListing folderListing;

// Name of the entry of folder equal to name ignoring ASCII case, or "".
std::string findIgnoringCase(const std::string& folder, const std::string& name)
{
    const char* shown = folder.empty() ? "." : folder.c_str();
    struct stat status;
    if (stat(shown, &status) != 0)
        return {};
    if (!folderListing.describes(status)) {
        DIR* listing = opendir(shown);
        if (!listing)
            return {};
        folderListing.byFoldedName.clear();
        while (const dirent* entry = readdir(listing))
            folderListing.byFoldedName.emplace(foldedCase(entry->d_name), entry->d_name);
        closedir(listing);
        // The times stem from before the read, so an entry added during it makes the folder differ
        // and the next lookup reads again.
        folderListing.take(status);
    }
    const auto found = folderListing.byFoldedName.find(foldedCase(name.c_str()));
    return found == folderListing.byFoldedName.end() ? std::string() : found->second;
}

// The real path of the longest existing prefix of path; false when an
// existing entry cannot be resolved. An entry exists only where every
// shorter prefix does (no ".." is walked), so a binary search over the
// component ends finds that prefix.
bool resolveExistingPrefix(const std::string& path, std::string* real)
{
    // Ends of the prefixes to try: "a/b/c" gives 1, 3 and 5. The search starts at 1, so a leading
    // slash yields no empty prefix.
    std::vector<size_t> ends;
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ends.push_back(slash);
    ends.push_back(path.size());
    // ends[longest] bounds the longest prefix known to exist (-1: only ".").
    long longest = -1;
    long missing = static_cast<long>(ends.size());
    // With only "a" present in "a/b/c", the bounds -1 and 3 test "a/b" (missing), then "a"
    // (found), and stop at 0 and 1.
    while (missing - longest > 1) {
        const long middle = longest + (missing - longest) / 2;
        if (entryExists(path.substr(0, ends[static_cast<size_t>(middle)])))
            longest = middle;
        else
            missing = middle;
    }
    const std::string prefix =
        longest < 0 ? "." : path.substr(0, ends[static_cast<size_t>(longest)]);
    char resolved[PATH_MAX];
    if (!realpath(prefix.c_str(), resolved))
        return false;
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
    // The bound includes path.size(), so "" runs once and "a/" keeps its trailing slash through an
    // empty last component.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string component = path.substr(start, last ? std::string::npos : slash - start);
        std::string name = component;
        const bool keptAsIs = component.empty() || component == "." || component == "..";
        if (!keptAsIs && !(last && !resolveLast)) {
            const std::string exact = joinHostPath(result, component.c_str());
            if (!entryExists(exact)) {
                // The result so far already has the host's spelling, so the listing searched is
                // that of the real parent folder.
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

void forgetFolderListing()
{
    folderListing.valid = false;
    folderListing.byFoldedName.clear();
}

FolderListingUpdate::FolderListingUpdate(int folder) : folder_(folder)
{
    struct stat status;
    // Must be taken before the entry is made, as making it changes the folder's times.
    current_ = fstat(folder, &status) == 0 && folderListing.describes(status);
}

void FolderListingUpdate::made(const char* name) const
{
    struct stat status;
    if (fstat(folder_, &status) != 0) {
        forgetFolderListing();
    } else if (current_) {
        // Adding the name and taking the new times together keeps the listing valid; an equal
        // folded name already there stays.
        folderListing.byFoldedName.emplace(foldedCase(name), name);
        folderListing.take(status);
    } else if (folderListing.isOf(status)) {
        // A listing of another folder is left alone.
        forgetFolderListing();
    }
}

bool staysInsideCurrentFolder(const std::string& path)
{
    std::string root;
    std::string real;
    if (!resolveExistingPrefix(".", &root) ||
        !resolveExistingPrefix(path.empty() ? "." : path, &real))
        return false;
    // Under "/" every path is inside, and the separator test below would not fit a root ending in
    // a slash.
    if (root == "/" || real == root)
        return true;
    // The slash after the root is required: with root "/home/app", "/home/app2" shares the prefix
    // but is outside.
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
           real[root.size()] == '/';
}
