/*
 * Connects a FreeType stream to one open file of the file layer. Opening stores the file handle in
 * the stream's descriptor and installs the two callbacks. FreeType then calls them to read and, at
 * the end, to close, and both take the handle back out of the descriptor. The base stays null
 * because no copy of the file is held in memory.
 */
#include "graphics/FontFileStream.h"

#include "platform/FileLayer.h"

#include <cstdint>
#include <limits>

namespace {

FileHandle streamFile(FT_Stream stream)
{
    return static_cast<FileHandle>(stream->descriptor.pointer);
}

} // namespace

FT_Error openFontFileStream(const char* path, FT_Stream stream)
{
    if (stream == nullptr)
        return FT_Err_Invalid_Stream_Handle;
    // Only the pointer is kept, so the text must stay valid for as long as pathname is used.
    stream->pathname.pointer = const_cast<char*>(path);
    stream->base = nullptr;
    stream->pos = 0;
    stream->descriptor.pointer = nullptr;
    stream->read = nullptr;
    stream->close = nullptr;

    FileHandle file = nullptr;
    if (path == nullptr || fileOpenRead(path, &file) != 0)
        return FT_Err_Cannot_Open_Resource;
    const uint32_t size = fileSize(&file);
    if (size == 0) {
        fileClose(&file);
        return FT_Err_Cannot_Open_Stream;
    }
    stream->size = size;
    stream->descriptor.pointer = file;
    // The callbacks are set only after the open and the size check succeed, so a failed open
    // leaves them null.
    stream->read = readFontFileStream;
    stream->close = closeFontFileStream;
    return FT_Err_Ok;
}

unsigned long readFontFileStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                 unsigned long count)
{
    FileHandle file = streamFile(stream);
    if (count == 0 && offset > stream->size)
        return 1;
    // The file layer seeks with 32-bit offsets. The same failure returns 1 for a seek, where the
    // result is an error flag, and 0 for a read, where it is a byte count.
    if (offset > std::numeric_limits<uint32_t>::max())
        return count == 0 ? 1 : 0;
    if (offset != fileTell(&file) && fileSeek(static_cast<uint32_t>(offset), &file) != 0)
        return count == 0 ? 1 : 0;
    if (count == 0)
        return 0;
    // A longer request is cut to what 32 bits can hold and shows up as a short count.
    uint32_t length = count > std::numeric_limits<uint32_t>::max()
                          ? std::numeric_limits<uint32_t>::max()
                          : static_cast<uint32_t>(count);
    uint32_t read = 0;
    fileRead(buffer, length, &file, &read);
    return read;
}

void closeFontFileStream(FT_Stream stream)
{
    FileHandle file = streamFile(stream);
    fileClose(&file);
    stream->descriptor.pointer = nullptr;
    stream->size = 0;
    stream->base = nullptr;
}
