#pragma once

// The firmware's only road to its files: the working folder, which is the
// process's current folder. Paths are UTF-8 and relative to it ("./Config.jsn");
// a leading '/' is also taken inside the working folder. Results are
// ResultCode values. Every open and close is written to the debug log.
//
// Every function that takes a path keeps it inside the working folder: a path
// refused by isWorkingFolderPath (PathConfine.h: a drive letter, a backslash,
// a ".." component, a control byte) or whose existing part leads through a
// symbolic link out of the working folder's real path is refused with the
// function's failure result and the debug line "Refused path (<operation>):
// <path>"; nothing is touched. Links whose target stays inside are followed.
// Opens, listings, deletes, renames and new folders then reach the entry
// walking from the working folder without following a link that leads out
// (BeneathOpen.h), so an entry swapped for a link after the check is refused
// too.
// A ".." that would come back inside ("Model/../Config.jsn") is refused too.
// A path that ends in '/' or in a "." component ("Apps/x.lc/.") names a
// folder only, as in POSIX: no file is opened, created, deleted or renamed
// through it.
// The one path from outside, a file the desktop's dialog chose, is read
// through fileOpenReadOutside.
//
// The working folder behaves case-insensitively for existing entries: when an
// exact open for reading (or a lookup of an existing entry) fails, each path
// component is matched against the folder entries ignoring ASCII case. Files
// and folders that are created keep the case they are given.
//
// Not thread-safe: used on the firmware thread only.

#include "platform/String.h"

#include <cstdint>
#include <cstdio>

#include <dirent.h>

// An open file; owned by the caller, cleared by fileClose.
using FileHandle = std::FILE*;
// An open folder listing; owned by the caller, cleared by dirClose.
using DirHandle = DIR*;

inline constexpr uint8_t FileAttributeFolder = 0x10;

// One folder entry.
struct FileInfo
{
    String name;            // entry name without its folder
    uint32_t size = 0;      // bytes (files above 4 GiB read as 0xFFFFFFFF)
    uint16_t date = 0;      // packFatDate of the modification time in UTC
    uint8_t attributes = 0; // FileAttributeFolder or 0
};

// Read-ahead of the buffered line reader. Empty it (position = fill = 0)
// before first use and after every seek.
#pragma pack(push, 1)
struct LineBuffer
{
    uint8_t data[128];
    int16_t position; // bytes of data consumed
    int16_t fill;     // bytes held in data
    uint8_t end;      // the last refill returned fewer than 128 bytes
};
#pragma pack(pop)
static_assert(sizeof(LineBuffer) == 133);

inline void lineBufferReset(LineBuffer* buffer)
{
    buffer->position = 0;
    buffer->fill = 0;
}

// --- Files -------------------------------------------------------------------

// Opens an existing file for binary reading: 0, or 5 (handle cleared; also
// when refused). Logs "Opened file (read): <path>" on success.
int fileOpenRead(const char* path, FileHandle* handle);
// Creates or truncates a file for binary writing: 0, or 5 (handle cleared;
// also when refused). Logs "Opened file (write): <path>" on success. A file
// meant to replace an older one is written through saveFile (FileSave.h).
int fileOpenWrite(const char* path, FileHandle* handle);
// Creates a new file for binary writing; an existing entry of that name is
// left alone: 0, or 5 (handle cleared). Logs as fileOpenWrite.
int fileOpenNew(const char* path, FileHandle* handle);
// Opens a file in one of the C runtime's binary modes "rb", "wb", "ab",
// "r+b", "w+b", "a+b": 0, or 5 (handle cleared, errno set; also when
// refused or for another mode). Logs "Opened file (<mode>): <path>".
int fileOpenMode(const char* path, const char* mode, FileHandle* handle);
// Opens a file of the desktop's file system for binary reading, wherever it
// lies: 0, or 5 (handle cleared). Only for a path the user chose in the
// desktop's file dialog. Logs "Opened outside file (read): <path>".
int fileOpenReadOutside(const char* hostPath, FileHandle* handle);
// Whether a path the user chose in the desktop's file dialog names an entry
// right inside the working folder's `folder` ("./Model"), symbolic links
// resolved on both sides: true and the entry's name in `name`, false when it
// lies anywhere else, does not exist, or the folder is refused or leads out
// of the working folder.
bool outsidePathEntry(const char* hostPath, const char* folder, String* name);
// Closes the file, clears the handle and logs "File closed": 0, or 2 when
// buffered data could not be written out. A cleared handle is accepted (0).
int fileClose(FileHandle* handle);
// Writes buffered data out and waits until the disk holds it (fflush and
// fsync): 0, or 2 (also for a cleared handle). Saves use FileSave.h.
int fileSync(FileHandle* handle);
// Hands buffered data to the system without waiting for the disk (fflush):
// 0, or 2 (also for a cleared handle). For a log that is read while it grows.
int fileFlush(FileHandle* handle);

// Reads up to length bytes; count receives the number read. 0 when all were
// read or the end of the file was reached, 6 when a read error cut it short.
int fileRead(void* buffer, uint32_t length, FileHandle* handle, uint32_t* count);
// Writes the bytes: 0, or 2 when not all of them could be written.
int fileWrite(const void* data, uint32_t length, FileHandle* handle);
// Moves to an absolute byte offset: 0 or 6.
int fileSeek(uint32_t offset, FileHandle* handle);
// Size in bytes; the current position is kept. 0 for a cleared handle.
uint32_t fileSize(FileHandle* handle);
// Current position; 0 when it cannot be determined.
uint32_t fileTell(FileHandle* handle);
// True once a read has hit the end of the file (and for a cleared handle).
bool fileEof(FileHandle* handle);

// --- Names and folders ----------------------------------------------------------

// Deletes a file: 0 or 2 (also when refused).
int fileDelete(const char* path);
// Renames a file or folder, replacing an existing file of the new name: 0 or
// 2 (also when either path is refused).
int fileRename(const char* oldPath, const char* newPath);
// Creates one folder; an existing folder, a failure or a refused path is not
// reported (0).
int dirMake(const char* path);
// Creates one folder and reports it: 0, or 2 (errno set) when it exists,
// cannot be made or the path is refused.
int folderCreate(const char* path);
// Creates every folder along the path. A leading "." or "..", then a leading
// '/', and one trailing '/' are dropped (so "../Log" is "Log" of the working
// folder); with lastIsFile the last component names a file and is not
// created. 0, or 2 for a path longer than 255 bytes or a refused one (nothing
// is created).
int makePath(const char* path, bool lastIsFile);
// Deletes the folder with everything inside it. Symbolic links inside are
// removed themselves, never followed; a link given as the path is removed
// when its target lies inside the working folder. 0; 5 when the folder
// cannot be opened or the path is refused; 2 when an entry cannot be
// examined or deleted (removal stops there) or a path inside reaches 128
// bytes.
int dirRemove(const char* path);

// True for a path every function here refuses by its name alone (see the top
// of this file); whether a link leads out is known only when it is used. A
// listing hides entries of such names; nothing needs to ask before a call.
bool isRefusedPath(const char* path);

// Opens a folder listing ("" is the current folder): 0, or 5 (also when
// refused).
int dirOpen(const char* path, DirHandle* handle);
// Reads the next entry into info. The name is stored first; the entry is then
// examined under folderPath (the path given to dirOpen); an entry that is a
// link out of the working folder is examined as the link itself (a file).
// 5 at the end of the listing, when the entry cannot be examined, or when
// folderPath is refused. The listing includes "." and ".."; callers skip them.
int dirRead(const char* folderPath, DirHandle* handle, FileInfo* info);
// Closes the listing and clears the handle; a cleared handle is accepted. 0.
int dirClose(DirHandle* handle);

// 1 when the path exists, filling attributes, size and date (not the name);
// 0 otherwise (also when refused).
int fileStat(const char* path, FileInfo* info);
// True when the entry that opening the path for writing or making it a folder
// would reach is there already: its folders are found ignoring case, its own
// name only as given, so a name that differs from an existing one only in case
// is a new entry. False also when refused.
bool fileExistsAsNamed(const char* path);
// Has no effect in the emulator (no read-only or hidden bits): 0.
int fileSetAttributes(const char* path, uint8_t attributes);

// Text after the last '.' of name (pointing into name), or "" when none.
const char* fileExtension(const char* name);
// True when the extension is exactly "WAV" or "MP3" (upper case only).
bool isAudioFileName(const char* name);

// (year - 1980) * 512 + month * 32 + day.
uint16_t packFatDate(int year, int month, int day);
void unpackFatDate(uint16_t packed, int* year, int* month, int* day);

// For tests: runs after every change the layer makes on disk (a file opened
// for writing, written, flushed, synced or closed, an entry renamed or
// deleted, a folder made or removed), so that a test ending the process there
// cuts the work as a kill would. Null: none.
using FileChangeHook = void (*)();
void setFileChangeHook(FileChangeHook hook);

// --- Text lines --------------------------------------------------------------------

enum LineTrim : int
{
    LineTrimNone = 0,
    LineTrimBoth = 1,     // leading and trailing blanks
    LineTrimTrailing = 2, // trailing blanks only
};

// Reads one line into line (emptied first) byte by byte. A line feed or a
// carriage return ends it and is not stored, so CR LF yields an extra empty
// line. The end of the file sets *endOfFile. Bytes that do not fit the String
// are dropped; the rest of the line is still consumed. Blanks are tab, vertical
// tab, form feed and space. 0, or 1 when line or handle is missing.
int fileReadLine(String* line, FileHandle* handle, bool* endOfFile, int trimMode);
// The same through the read-ahead buffer (refilled 128 bytes at a time).
// 0; 1 when an argument is missing; 5 when nothing is left to read.
int fileReadLineBuffered(String* line, FileHandle* handle, LineBuffer* buffer, int trimMode);

// Positions an open telemetry log near the first data line whose time stamp
// minus baseTime reaches targetTime (binary search over 8 KiB steps), then
// reads and returns the result of one line read there; the caller discards
// that (possibly partial) line and reads on.
int logFileSeekTime(uint32_t targetTime, uint32_t baseTime, FileHandle* handle, LineBuffer* buffer,
                    String* line);
