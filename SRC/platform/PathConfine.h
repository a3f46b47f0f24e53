#pragma once

// Name rules that keep paths inside the working folder. The file layer
// applies isWorkingFolderPath to every path it is given, so callers need not;
// confinePath is for names from outside the firmware (files, devices, Lua
// apps, pages) that must stay inside one folder of the working folder.

#include "platform/String.h"

#include <string>
#include <vector>

// The file at the working folder's top that the desktop program holds its
// lock on (host/WorkingFolderLock.h). No firmware path reaches it, so the
// firmware never opens, replaces or deletes it.
inline constexpr const char* WorkingFolderLockName = ".emulator-lock";

// Whether the path's first component, after '/' and "." ones, names the
// working folder's lock file in any case. Folder listings leave it out.
bool reachesFolderLock(const char* path);

// True when path stays inside the working folder by its name: no drive
// letter ("C:"), no backslash, no ".." component (not even one that would
// come back inside, as in "Model/../Config.jsn"), no control byte (below
// 0x20, or 0x7F), and within the system's limits (PATH_MAX - 1 bytes after
// the leading '/' characters, NAME_MAX bytes a component); nor a path whose
// first component (after '/' and "." ones) is WorkingFolderLockName in any
// case. Leading '/' characters stand for the root of the working folder and
// are accepted. False for null.
bool isWorkingFolderPath(const char* path);

// True when name is a relative path that stays inside its base folder:
// isWorkingFolderPath, not empty and no leading '/'.
bool isConfinedName(const char* name);

// out = base + '/' + name (just name when base is empty or "."). 0 on
// success; 5 when the name is refused by isConfinedName or the joined path
// does not fit the String (out is then left unchanged).
int confinePath(const char* base, const char* name, String* out);

// The components of a path as the file layer walks it: empty and "."
// components dropped (so leading, doubled and trailing '/' go too).
std::vector<std::string> walkedComponents(const std::string& path);
// The path the file layer opens for path: its walked components joined with
// '/' ("./Apps//x.lc/." is "Apps/x.lc"). "" for null.
std::string walkedPath(const char* path);
// True when the path ends in '/' or in a "." component: it can name a folder
// only, never a file. False for null and "".
bool namesFolderOnly(const char* path);
