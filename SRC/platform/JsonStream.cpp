/*
 * Moves blocks of bytes between JsonDoc and a file or memory through callbacks. Both file sources
 * run through readSlot and differ only in the function that opens the file; together with
 * jsonFileSink they share one slot, which JsonFileOwner assigns to one thread at a time.
 * JsonDoc::parse calls a source with open set, then for data, then with open set and a null user
 * pointer to finish. jsonHandleSink and jsonMemorySource bypass the slot and work on the caller's
 * object.
 */
#include "platform/JsonStream.h"

#include "platform/FileLayer.h"
#include "platform/HostBridge.h"

#include <cstring>

namespace {

// The one file shared by the JSON file source and sink; only the thread
// that holds it (JsonFileOwner in platform/HostBridge.h) touches it.
struct JsonFileSlot
{
    FileHandle file = nullptr;
    // At most one of reading and writing is true: each is set only after the other was found
    // false.
    bool reading = false;
    bool writing = false;
};

JsonFileSlot slot;

void closeSlot()
{
    fileClose(&slot.file);
    slot.reading = false;
    slot.writing = false;
}

using OpenForReading = int (*)(const char* path, FileHandle* handle);

int16_t readSlot(char* buffer, int16_t count, bool open, void* path, OpenForReading openFile)
{
    if (open && path) {
        JsonFileOwner::acquire();
    }
    if (!JsonFileOwner::isThisThread() || slot.writing) {
        return -1;
    }
    if (open) {
        if (slot.reading) {
            closeSlot();
        }
        // The parse's closing call ends up here with a null path, after its file was closed above.
        // A failed open must release as well, because JsonDoc::parse then returns without a
        // closing call.
        if (!path || openFile(static_cast<const char*>(path), &slot.file) != 0) {
            JsonFileOwner::release();
            return -1;
        }
        slot.reading = true;
        return 0;
    }
    if (!slot.reading) {
        return -1;
    }
    uint32_t got = 0;
    const int result =
        count > 0 ? fileRead(buffer, static_cast<uint32_t>(count), &slot.file, &got) : 0;
    if (got != 0 && result == 0) {
        return static_cast<int16_t>(got);
    }
    // An empty read before the end of the file answers 0, which makes JsonDoc::fillBuffer ask
    // again.
    if (result == 0 && !fileEof(&slot.file)) {
        return 0;
    }
    // End of the file or a read error: bytes of a short read are dropped
    // with the error. The slot stays this thread's until the closing call.
    closeSlot();
    return -1;
}

} // namespace

int16_t jsonFileSource(char* buffer, int16_t count, bool open, void* path)
{
    return readSlot(buffer, count, open, path, fileOpenRead);
}

int16_t jsonOutsideFileSource(char* buffer, int16_t count, bool open, void* path)
{
    return readSlot(buffer, count, open, path, fileOpenReadOutside);
}

int jsonFileSink(const char* buffer, int16_t count, bool open, bool close, void* path)
{
    // While this thread's write is open, later calls skip the opening block and go straight to
    // writing.
    if (!slot.writing || !JsonFileOwner::isThisThread()) {
        if (!open || !path) {
            return -1;
        }
        JsonFileOwner::acquire();
        if (slot.reading) {
            return -1; // this thread's read is still open
        }
        if (fileOpenWrite(static_cast<const char*>(path), &slot.file) != 0) {
            JsonFileOwner::release();
            return -1;
        }
        slot.writing = true;
    }
    if (count > 0 && fileWrite(buffer, static_cast<uint32_t>(count), &slot.file) != 0) {
        closeSlot();
        JsonFileOwner::release();
        return -1;
    }
    if (!close) {
        return 1;
    }
    // Ownership is given up even when closing fails, so waiting threads can go on.
    const int closed = fileClose(&slot.file);
    slot.writing = false;
    JsonFileOwner::release();
    return closed == 0 ? 0 : -1;
}

int jsonHandleSink(const char* buffer, int16_t count, bool open, bool close, void* handle)
{
    FileHandle* file = static_cast<FileHandle*>(handle);
    if (!file || !*file) {
        return -1;
    }
    if (open) {
        return 0;
    }
    if (count > 0 && fileWrite(buffer, static_cast<uint32_t>(count), file) != 0) {
        return -1;
    }
    if (!close) {
        return 1;
    }
    return fileSync(file) == 0 ? 0 : -1;
}

int16_t jsonMemorySource(char* buffer, int16_t count, bool open, void* source)
{
    JsonMemorySource* memory = static_cast<JsonMemorySource*>(source);
    if (!memory) {
        return -1;
    }
    if (open) {
        memory->position = 0;
        return 0;
    }
    // The end must be -1: fillBuffer would repeat forever on 0.
    if (memory->position >= memory->size || count <= 0) {
        return -1;
    }
    // With 600 bytes and a count of 256, successive calls give 256, 256 and 88, then -1.
    size_t n = memory->size - memory->position;
    if (n > static_cast<size_t>(count)) {
        n = static_cast<size_t>(count);
    }
    std::memcpy(buffer, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<int16_t>(n);
}
