#pragma once

// Sources and sinks for JsonDoc.

#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/JsonDoc.h"

#include <cstddef>
#include <cstdint>

// --- Files (user pointer: the file path, a const char*) ---
//
// The file source and sink share one open-file slot: a parse opens it for
// reading (opening again closes the file read before), a write for writing,
// and each direction is refused (-1) while the other one is open. A value
// callback must therefore not start another JSON file read or write. The
// slot belongs to the thread that opened it until its file is closed (the
// parse's closing call, the write's close): a read or write opened on
// another thread meanwhile waits (JsonFileOwner in platform/HostBridge.h).

// JsonDoc::ReadFn over a file. open set: closes a file open for reading,
// opens the named one (-1 without a path or when it cannot be opened), 0.
// Otherwise up to count bytes: their number; -1 with no file open, or at the
// end of the file or on a read error, which close the file.
int16_t jsonFileSource(char* buffer, int16_t count, bool open, void* path);

// The same over a file of the desktop's file system that the user chose
// (fileOpenReadOutside), sharing the one slot.
int16_t jsonOutsideFileSource(char* buffer, int16_t count, bool open, void* path);

// JsonDoc::WriteFn over a file. With no file open, open set opens the named
// file for writing (-1 when it cannot), anything else gives -1. Then writes
// count bytes: 1; with close set the file is also closed: 0. A failed write
// or close closes the file and gives -1. It writes the file in place: a
// save that replaces a file goes through saveJsonFile below.
int jsonFileSink(const char* buffer, int16_t count, bool open, bool close, void* path);

// Parses the file at path through jsonFileSource (see JsonDoc::parse).
inline int jsonParseFile(JsonDoc& doc, const char* path, JsonDoc::ValueFn onValue, void* target)
{
    return doc.parse(jsonFileSource, onValue, const_cast<char*>(path), target);
}

// Opens the file at path for the streaming writer (see JsonDoc::openWrite).
inline int jsonOpenWriteFile(JsonDoc& doc, const char* path)
{
    return doc.openWrite(jsonFileSink, const_cast<char*>(path));
}

// --- An open file (user pointer: a FileHandle* the caller opened) ---

// JsonDoc::WriteFn over a file that the caller opened and closes: open
// answers 0; the bytes are written (1); close pushes them to the disk
// (fileSync) and answers 0. -1 without a file or when a write or the sync
// fails.
int jsonHandleSink(const char* buffer, int16_t count, bool open, bool close, void* handle);

// Saves a JSON file through saveFile (FileSave.h): write (a callable
// int(JsonDoc&)) writes the document into the opened writer and closes it,
// answering the writer's result. 0 or the result of saveFile.
template <typename Write> int saveJsonFile(const char* path, Write write)
{
    return saveFile(path, [&write](FileHandle* file) -> int {
        JsonDoc writer;
        if (writer.openWrite(jsonHandleSink, file) != JsonDoc::ResultOk) {
            return writer.result();
        }
        return write(writer);
    });
}

// --- Memory (user pointer: a JsonMemorySource*) ---

// Bytes in memory read as a JSON source; the data is not copied and must
// outlive the parse.
struct JsonMemorySource
{
    const char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// JsonDoc::ReadFn over a JsonMemorySource. open set with a source rewinds it
// (0); the closing call (no source) answers -1. Otherwise up to count bytes:
// their number, or -1 once everything was read.
int16_t jsonMemorySource(char* buffer, int16_t count, bool open, void* source);
