#include "platform/FileSave.h"

#include "platform/ResultCode.h"
#include "platform/SaveFailure.h"

#include <cerrno>
#include <cstdio>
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

SaveFailure saveFailure;

// Runs one step of a save with errno cleared first; a failure is kept with
// the errno the step left.
template <typename Step> int savingStep(const char* path, Step step)
{
    errno = 0;
    const int result = step();
    if (result != ResultOk) {
        saveFailure.systemError = errno;
        std::snprintf(saveFailure.path, sizeof saveFailure.path, "%s", path);
    }
    return result;
}

} // namespace

const SaveFailure& lastSaveFailure()
{
    return saveFailure;
}

void forgetSaveFailure()
{
    saveFailure = SaveFailure{};
}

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
    if (savingStep(path, [&] { return fileOpenWrite(tempPath, &file); }) != ResultOk)
        return ResultOpenFailed;
    int result = savingStep(path, [&] { return write(&file, user); });
    if (result == ResultOk)
        result = savingStep(path, [&] { return fileSync(&file); });
    const int closed =
        result == ResultOk ? savingStep(path, [&] { return fileClose(&file); }) : fileClose(&file);
    if (result == ResultOk)
        result = closed;
    if (result == ResultOk &&
        savingStep(path, [&] { return fileRename(tempPath, path); }) != ResultOk)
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
