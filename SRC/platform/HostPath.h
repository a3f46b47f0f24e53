#pragma once

// Internal to the file layer: turns a firmware path into the path used on the
// host and finds existing entries whose names differ only in ASCII case.

#include <string>

// The path relative to the current folder: leading '/' characters are
// dropped; a null path gives "".
std::string hostRelativePath(const char* path);

// Matches each component of a relative path against the existing folder
// entries, exactly first and then ignoring ASCII case. The entries of the
// folder read last are kept while its identity and times stay the same or
// the file layer made the change (FolderListingUpdate), so looking up
// missing names in a large folder reads it once. With resolveLast the
// last component must exist too; without it the last component is kept as
// given (the name of something about to be created). "." and ".." components
// are kept. False when a component cannot be found.
bool resolveCaseInsensitive(const std::string& path, bool resolveLast, std::string* resolved);

// Drops the kept folder entries: the file layer calls it before it deletes or
// renames an entry.
void forgetFolderListing();

// Keeps the kept folder entries current across an entry the file layer makes
// in an open folder: made with the folder's descriptor before the entry is
// made, told its name once it is. Entries kept of that folder as it was gain
// the name instead of being read again; older ones of it are dropped.
class FolderListingUpdate
{
public:
    explicit FolderListingUpdate(int folder);
    void made(const char* name) const;

private:
    int folder_;
    bool current_; // the kept entries were the folder's as it was
};

// True when the existing part of a relative host path ("" is the current
// folder), with every symbolic link resolved, lies inside the real path of
// the current folder. The longest existing prefix is found with a few
// lookups (a binary search over the components) and resolved once; an entry that
// exists but cannot be resolved (a dangling or looping link) counts as
// outside. The check and the use of the path that follows it are not atomic:
// the firmware is the only writer of its working folder.
bool staysInsideCurrentFolder(const std::string& path);

// Joins a folder path and an entry name with '/' (just the name for an empty
// folder path).
std::string joinHostPath(const std::string& folder, const char* name);
