#include "platform/FileSave.h"

#include "platform/ResultCode.h"

#include <string>

namespace {

constexpr const char* TempSuffix = ".tmp";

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
