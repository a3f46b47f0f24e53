#include "platform/FileSave.h"

#include "platform/ResultCode.h"
#include "platform/SaveFailure.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr const char* TempSuffix = ".tmp";
constexpr uint32_t CopyChunkBytes = 512;
// Further temporary names tried ("<temp>.1" ...) when the first one is taken
// by something that cannot be removed (a folder with content, say).
constexpr int SpareTempNames = 9;

// Creates the temporary file exclusively: the given name, after removing a
// stale file or empty folder of that name, else (withSpares) the first free
// spare name. Answers the name used (empty when none could be created).
std::string createTemporary(const char* tempPath, bool withSpares, FileHandle* file)
{
    if (fileOpenNew(tempPath, file) == ResultOk)
        return tempPath;
    fileDelete(tempPath);
    if (fileOpenNew(tempPath, file) == ResultOk)
        return tempPath;
    for (int spare = 1; withSpares && spare <= SpareTempNames; ++spare) {
        const std::string name = std::string(tempPath) + "." + std::to_string(spare);
        fileDelete(name.c_str());
        if (fileOpenNew(name.c_str(), file) == ResultOk)
            return name;
    }
    return "";
}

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
    std::string temporary;
    const auto create = [&] {
        temporary = createTemporary(tempPath, !derived.empty(), &file);
        return temporary.empty() ? ResultOpenFailed : ResultOk;
    };
    if (savingStep(path, create) != ResultOk)
        return ResultOpenFailed;
    tempPath = temporary.c_str();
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
