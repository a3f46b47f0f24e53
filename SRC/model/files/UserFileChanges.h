#pragma once

// Deleting, renaming and moving the user's files through the file layer,
// each logged with the file's working-folder path so that the user can
// always find out what became of a file; a failure adds the result and the
// system's reason (errno of the failing step, left out when there is none):
//   "File deleted: <path>"             "File not deleted: <path> (result <n>: <reason>)"
//   "File renamed: <from> -> <to>"     "File not renamed: <from> -> <to> (result <n>: <reason>)"
// Each answers the file layer's result (0 on success) and keeps the errno
// the file layer left.

int deleteUserFile(const char* path);
// An empty folder.
int removeUserFolder(const char* path);
int renameUserFile(const char* from, const char* to);
// A move the caller made in several steps (through temporary names), logged
// as one rename once all of them succeeded, or as not made with the failing
// step's result and errno.
void logUserFileRenamed(const char* from, const char* to);
void logUserFileNotRenamed(const char* from, const char* to, int result, int systemError);
