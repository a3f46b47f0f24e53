#pragma once

// Every save of a firmware file: the new contents go to a temporary file,
// which is flushed to the disk (fflush and fsync), closed and only then
// renamed over the file, so the file always holds either its old or its
// complete new contents. Firmware thread only, like the file layer.

#include "platform/FileLayer.h"

// Writes the new contents into the open temporary file, which it must not
// close: 0, or a failure code.
using FileSaveWriter = int (*)(FileHandle* file, void* user);

// Saves the file at path. tempPath names the temporary file; null gives
// path + ".tmp". The temporary file is created exclusively: a stale entry
// of that name is removed first; for the name derived from path, when it
// cannot be (a folder with content), the names + ".1" to ".9" are tried, so
// nothing left in the way blocks the save. 0; 5 when no temporary file can
// be created; the
// writer's own code when it fails; 2 when the contents cannot be flushed to
// the disk or the temporary file cannot be renamed over path. After a
// failure the temporary file is deleted and path is untouched.
int saveFile(const char* path, const char* tempPath, FileSaveWriter write, void* user);

// Saves a copy of the file at source as target (through target + ".tmp"):
// 0; 5 when source cannot be opened; otherwise as saveFile. The source is
// only read.
int saveCopy(const char* source, const char* target);

// The same with any callable int(FileHandle*) as the writer.
template <typename Write> int saveFile(const char* path, const char* tempPath, Write write)
{
    return saveFile(
        path, tempPath,
        [](FileHandle* file, void* user) -> int { return (*static_cast<Write*>(user))(file); },
        &write);
}
