#pragma once

// Internal to the file layer: opens entries of the working folder (the
// current folder) so that what is opened is what was checked. A path is
// walked one component at a time from a descriptor of the working folder,
// each step opened relative to the last without following links; a link met
// on the way is read and followed only when its target stays beneath the
// working folder (a relative target, or an absolute one inside its real
// path). An entry swapped for a link between a check and the open therefore
// never leads outside.

#include <string>

// Opens the host-relative path ("" is the working folder) with the flags of
// openat (O_NOFOLLOW and O_CLOEXEC are added) and answers the descriptor, or
// -1 with errno set (EXDEV for a path that would leave the working folder).
// A file it makes joins the folder listing kept for lookups.
// A path ending in '/' or "/." names a folder only: it is opened with
// O_DIRECTORY, and with O_CREAT it is refused (EISDIR), so no file is ever
// opened or made through it.
int openBeneath(const std::string& path, int flags, int mode = 0);

// The folder that holds the path's last component, opened as a path
// descriptor, and that component: for operations on the entry itself
// (unlinkat, renameat, mkdirat); the caller keeps the folder listing kept for
// lookups current (HostPath.h). False with errno set when the folder cannot be
// reached beneath the working folder or the path has no last component.
bool openParentBeneath(const std::string& path, int* folder, std::string* name);
