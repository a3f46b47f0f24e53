#pragma once

// Sources and sinks for JsonDoc.

#include "platform/JsonDoc.h"

#include <cstddef>
#include <cstdint>

// --- Files (user pointer: the file path, a const char*) ---
//
// The file source and sink share one open-file slot: a parse opens it for
// reading (opening again closes the file read before), a write for writing,
// and each direction is refused (-1) while the other one is open. A value
// callback must therefore not start another JSON file read or write.

// JsonDoc::ReadFn over a file. open set: closes a file open for reading,
// opens the named one (-1 without a path or when it cannot be opened), 0.
// Otherwise up to count bytes: their number; -1 with no file open, or at the
// end of the file or on a read error, which close the file.
int16_t jsonFileSource(char* buffer, int16_t count, bool open, void* path);

// JsonDoc::WriteFn over a file. With no file open, open set opens the named
// file for writing (-1 when it cannot), anything else gives -1. Then writes
// count bytes: 1; with close set the file is also closed: 0. A failed write
// or close closes the file and gives -1.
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
