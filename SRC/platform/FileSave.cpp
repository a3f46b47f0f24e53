#include "platform/FileSave.h"

#include "platform/ResultCode.h"

#include <string>

namespace {

constexpr const char* TempSuffix = ".tmp";
constexpr uint32_t CopyChunkBytes = 512;

// Writer of saveCopy: the rest of the open source.
int copyRest(FileHandle* target, void* source)
{
    char chunk[CopyChunkBytes];
    for (;;) {
        uint32_t count = 0;
        const int read = fileRead(chunk, CopyChunkBytes, static_cast<FileHandle*>(source), &count);
        if (read != ResultOk)
            return read;
        if (count == 0)
            return ResultOk;
        const int written = fileWrite(chunk, count, target);
        if (written != ResultOk)
            return written;
    }
}

} // namespace

int saveFile(const char* path, const char* tempPath, FileSaveWriter write, void* user)
{
    if (!path || !write)
        return ResultOpenFailed;
    std::string derived;
    if (!tempPath) {
        derived = std::string(path) + TempSuffix;
        tempPath = derived.c_str();
    }
    FileHandle file = nullptr;
    if (fileOpenWrite(tempPath, &file) != ResultOk)
        return ResultOpenFailed;
    int result = write(&file, user);
    if (result == ResultOk)
        result = fileSync(&file);
    const int closed = fileClose(&file);
    if (result == ResultOk)
        result = closed;
    if (result == ResultOk && fileRename(tempPath, path) != ResultOk)
        result = ResultDeviceFailure;
    if (result != ResultOk)
        fileDelete(tempPath);
    return result;
}

int saveCopy(const char* source, const char* target)
{
    FileHandle from = nullptr;
    if (fileOpenRead(source, &from) != ResultOk)
        return ResultOpenFailed;
    const int result = saveFile(target, nullptr, copyRest, &from);
    fileClose(&from);
    return result;
}
