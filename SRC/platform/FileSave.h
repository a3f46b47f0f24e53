#pragma once

// Every save of a firmware file: the new contents go to a temporary file,
// which is flushed to the disk (fflush and fsync), closed and only then
// renamed over the file, so the file always holds either its old or its
// complete new contents. Firmware thread only, like the file layer.

#include "platform/FileLayer.h"

// Writes the new contents into the open temporary file, which it must not
// close: 0, or a failure code.
using FileSaveWriter = int (*)(FileHandle* file, void* user);

// Saves the file at path. The temporary file is created exclusively in
// path's folder under a name no one can foresee (path + "." + random
// hexadecimal digits + ".tmp"; another such name when one is taken), so
// nothing left in the way blocks the save. 0; 5 when no temporary file can
// be created; the writer's own code when it fails; 2 when the contents
// cannot be flushed to the disk or the temporary file cannot be renamed over
// path. After a failure the temporary file is deleted and path is untouched;
// after a success no temporary file is left.
int saveFile(const char* path, FileSaveWriter write, void* user);

// Creates an empty file under a name no one can foresee in path's folder
// (path + "." + random hexadecimal digits + ".move": unlike a save's
// temporary file it may come to hold the only copy of a file) and closes it:
// a name a file of that folder can be renamed to (replacing the empty file)
// without meeting anything else. 0 with the name in *name, or 5 when none
// can be created.
int makeTemporaryFile(const char* path, String* name);

// Whether name (a path or an entry name) is one makeTemporaryFile makes; then
// *own is the name it was made beside (name without "." + 16 lowercase
// hexadecimal digits + ".move"). False when own cannot hold it.
bool movedFileOwnName(const char* name, String* own);

// Clears away the temporary files that saves cut short before their rename
// left right inside folder ("./Model"): the files, not folders, whose names
// end as saveFile makes them ("." + 16 lowercase hexadecimal digits + ".tmp"
// after at least one byte). One whose own file (the name without that
// ending) holds the same bytes is a copy and is deleted, logged as
// "Temporary file of an interrupted save deleted: <folder>/<name>" or "...
// not deleted: <path> (result <n>)". Any other may be the only copy of a
// file (a first save, or a move of older versions, which moved files through
// such names and may have left one beside a file that took its name since):
// it is never deleted but renamed to its own name when that is free ("...
// restored: <path> -> <own path>"), or else set aside like a model in a move
// ("... set aside: <path> -> <own path>.<digits>.move"), or left where it is
// ("... kept: <path>"). Nothing happens when the folder cannot be listed.
void removeStaleTemporaries(const char* folder);

// Finishes at start a save of the file at path that was cut short (a kill, a
// power loss) before its rename, before anything reads the file: the
// temporary file saveFile left beside path (removeStaleTemporaries' name)
// that `whole` takes for a complete document replaces path ("Save cut short
// completed at start: <temporary> -> <path>"), and once path is there every
// temporary file of it that is no complete document, a save stopped before
// its end, is deleted ("Temporary file of an interrupted save deleted:
// <temporary> (a save cut short before its end)"). Several complete ones
// (no run leaves more than one: every start finishes it before anything
// saves) cannot be told apart and are all left to removeStaleTemporaries, as
// are the parts while path is missing.
void finishCutSave(const char* path, bool (*whole)(const char* temporary));

// Saves a copy of the file at source as target (through a temporary file):
// 0; 5 when source cannot be opened; otherwise as saveFile. The source is
// only read.
int saveCopy(const char* source, const char* target);

// The same with any callable int(FileHandle*) as the writer.
template <typename Write> int saveFile(const char* path, Write write)
{
    return saveFile(
        path,
        [](FileHandle* file, void* user) -> int { return (*static_cast<Write*>(user))(file); },
        &write);
}
