#pragma once

// FreeType streams over files of the working folder, read through the file
// layer. Used for faces named by a path rather than a built-in ':' name.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

// Prepares `stream` to read the file at `path` (UTF-8, relative to the
// working folder): records the path, clears base, position, descriptor and
// callbacks, opens the file and sets size, descriptor and the read and close
// callbacks below. Errors: FT_Err_Invalid_Stream_Handle for a null stream,
// FT_Err_Cannot_Open_Resource when the file cannot be opened,
// FT_Err_Cannot_Open_Stream for an empty file (closed again).
FT_Error openFontFileStream(const char* path, FT_Stream stream);

// Reads `count` bytes at `offset`, moving the file only when the offset is
// not its current position; returns the bytes read. A 0-byte request is a
// seek: 0 on success, 1 (an error for FreeType) beyond the end or when the
// move fails.
unsigned long readFontFileStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                 unsigned long count);

// Closes the file and clears the stream's descriptor, size and base.
void closeFontFileStream(FT_Stream stream);
