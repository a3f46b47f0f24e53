#include "platform/FileSave.h"

#include "platform/FailureReason.h"
#include "platform/ResultCode.h"
#include "platform/SaveFailure.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Endings of a save's temporary file and of a file set aside to be renamed
// (makeTemporaryFile), told apart so that only the first are ever removed.
constexpr const char* TempSuffix = ".tmp";
constexpr const char* AsideSuffix = ".move";
constexpr uint32_t CopyChunkBytes = 512;
// Random names tried for a temporary file before giving up: one is taken
// only by chance, so several in a row mean the folder takes no new file.
constexpr int TempNameAttempts = 8;
// Hexadecimal digits of the random part of a temporary name (64 bits).
constexpr int RandomDigits = 16;

constexpr const char* LowercaseHexDigits = "0123456789abcdef";

// path + "." + RandomDigits random hexadecimal digits + suffix.
std::string unforeseeableName(const char* path, const char* suffix)
{
    static std::random_device source;
    const uint64_t random = std::uniform_int_distribution<uint64_t>{}(source);
    char digits[RandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%0*llx", RandomDigits,
                  static_cast<unsigned long long>(random));
    return std::string(path) + "." + digits + suffix;
}

// Whether an entry name is one unforeseeableName makes with the suffix.
bool hasUnforeseeableEnding(const char* name, const char* suffix)
{
    const size_t length = std::strlen(name);
    const size_t ending = 1 + RandomDigits + std::strlen(suffix);
    if (length <= ending)
        return false;
    const char* dot = name + length - ending;
    if (*dot != '.' || std::strcmp(dot + 1 + RandomDigits, suffix) != 0)
        return false;
    for (int i = 1; i <= RandomDigits; ++i)
        if (!std::strchr(LowercaseHexDigits, dot[i]))
            return false;
    return true;
}

bool isSaveTemporaryName(const char* name)
{
    return hasUnforeseeableEnding(name, TempSuffix);
}

// Creates a new file for path exclusively under an unforeseeable name with
// the suffix: its name, or "" when none could be created.
std::string createTemporary(const char* path, const char* suffix, FileHandle* file)
{
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        std::string name = unforeseeableName(path, suffix);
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

// "File not saved: <path> (result <n>: <reason>)" of the failure kept last.
int logNotSaved(int result)
{
    qDebug("File not saved: %s %s", saveFailure.path,
           FailureReason(result, saveFailure.systemError).c_str());
    return result;
}

// The file a save's temporary file was made for: its name without the
// random part and ".tmp".
std::string ownFileOf(const std::string& temporary)
{
    return temporary.substr(0, temporary.size() - 1 - RandomDigits - std::strlen(TempSuffix));
}

// Whether the two files hold the same bytes; false when either cannot be
// read to its end.
bool sameBytes(const std::string& one, const std::string& other)
{
    FileHandle files[2] = {nullptr, nullptr};
    bool same = fileOpenRead(one.c_str(), &files[0]) == ResultOk &&
                fileOpenRead(other.c_str(), &files[1]) == ResultOk &&
                fileSize(&files[0]) == fileSize(&files[1]);
    while (same) {
        char chunks[2][CopyChunkBytes];
        uint32_t counts[2] = {0, 0};
        same = fileRead(chunks[0], CopyChunkBytes, &files[0], &counts[0]) == ResultOk &&
               fileRead(chunks[1], CopyChunkBytes, &files[1], &counts[1]) == ResultOk &&
               counts[0] == counts[1] && std::memcmp(chunks[0], chunks[1], counts[0]) == 0;
        if (counts[0] == 0)
            break;
    }
    fileClose(&files[0]);
    fileClose(&files[1]);
    return same;
}

// Whether the temporary file is a copy of its own file, which is then there
// as a file and holds the same bytes.
bool isCopyOfOwnFile(const std::string& temporary)
{
    const std::string own = ownFileOf(temporary);
    FileInfo info;
    return fileStat(own.c_str(), &info) != 0 && !(info.attributes & FileAttributeFolder) &&
           sameBytes(temporary, own);
}

void deleteTemporary(const std::string& path)
{
    const int result = fileDelete(path.c_str());
    if (result == ResultOk)
        qDebug("Temporary file of an interrupted save deleted: %s", path.c_str());
    else
        qDebug("Temporary file of an interrupted save not deleted: %s (result %d)", path.c_str(),
               result);
}

// A temporary file that is no copy of its own file may hold the only copy
// of a file: it goes back under its own name when that is free, or else is
// set aside under a ".move" name that nothing deletes. Nothing is deleted;
// the log says where it went.
void keepTemporary(const std::string& path)
{
    const std::string own = ownFileOf(path);
    FileInfo taken;
    if (fileStat(own.c_str(), &taken) == 0 && fileRename(path.c_str(), own.c_str()) == ResultOk) {
        qDebug("Temporary file of an interrupted save restored: %s -> %s", path.c_str(),
               own.c_str());
        return;
    }
    String aside;
    const int result = makeTemporaryFile(own.c_str(), &aside);
    if (result == ResultOk && fileRename(path.c_str(), aside.c_str()) == ResultOk) {
        qDebug("Temporary file of an interrupted save set aside: %s -> %s", path.c_str(),
               aside.c_str());
        return;
    }
    if (result == ResultOk)
        fileDelete(aside.c_str());
    qDebug("Temporary file of an interrupted save kept: %s", path.c_str());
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

int saveFile(const char* path, FileSaveWriter write, void* user)
{
    if (!path || !write)
        return ResultOpenFailed;
    FileHandle file = nullptr;
    std::string temporary;
    const auto create = [&] {
        temporary = createTemporary(path, TempSuffix, &file);
        return temporary.empty() ? ResultOpenFailed : ResultOk;
    };
    if (savingStep(path, create) != ResultOk)
        return logNotSaved(ResultOpenFailed);
    const char* tempPath = temporary.c_str();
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
    if (result != ResultOk) {
        fileDelete(tempPath);
        logNotSaved(result);
    }
    return result;
}

int makeTemporaryFile(const char* path, String* name)
{
    FileHandle file = nullptr;
    const std::string temporary = path ? createTemporary(path, AsideSuffix, &file) : "";
    if (temporary.empty() || fileClose(&file) != ResultOk || name->assign(temporary.c_str()) != 0) {
        if (!temporary.empty())
            fileDelete(temporary.c_str());
        return ResultOpenFailed;
    }
    return ResultOk;
}

bool movedFileOwnName(const char* name, String* own)
{
    if (!name || !hasUnforeseeableEnding(name, AsideSuffix))
        return false;
    const size_t length = std::strlen(name) - 1 - RandomDigits - std::strlen(AsideSuffix);
    return own->assign(std::string(name, length).c_str()) == 0;
}

int saveCopy(const char* source, const char* target)
{
    FileHandle from = nullptr;
    if (fileOpenRead(source, &from) != ResultOk)
        return ResultOpenFailed;
    const int result = saveFile(target, copyRest, &from);
    fileClose(&from);
    return result;
}

void removeStaleTemporaries(const char* folder)
{
    DirHandle listing = nullptr;
    if (dirOpen(folder, &listing) != ResultOk)
        return;
    std::vector<std::string> stale;
    FileInfo entry;
    while (dirRead(folder, &listing, &entry) == ResultOk && !entry.name.isEmpty()) {
        if (!(entry.attributes & FileAttributeFolder) && isSaveTemporaryName(entry.name.c_str()))
            stale.push_back(std::string(folder) + "/" + entry.name.c_str());
    }
    dirClose(&listing);
    // Which temporary files are copies of their own file, decided before
    // any is moved: only those can go.
    std::vector<bool> copies;
    for (const std::string& path : stale)
        copies.push_back(isCopyOfOwnFile(path));
    for (size_t i = 0; i < stale.size(); ++i) {
        if (copies[i])
            deleteTemporary(stale[i]);
        else
            keepTemporary(stale[i]);
    }
}

void finishCutSave(const char* path, bool (*whole)(const char* temporary))
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash ? std::string(path, size_t(slash - path)) : ".";
    const std::string name = slash ? slash + 1 : path;
    DirHandle listing = nullptr;
    if (dirOpen(folder.c_str(), &listing) != ResultOk)
        return;
    std::vector<std::string> temporaries;
    FileInfo entry;
    while (dirRead(folder.c_str(), &listing, &entry) == ResultOk && !entry.name.isEmpty()) {
        const std::string candidate = folder + "/" + entry.name.c_str();
        if (!(entry.attributes & FileAttributeFolder) && isSaveTemporaryName(entry.name.c_str()) &&
            ownFileOf(entry.name.c_str()) == name)
            temporaries.push_back(candidate);
    }
    dirClose(&listing);
    std::vector<std::string> cut;
    std::vector<std::string> complete;
    for (const std::string& temporary : temporaries)
        (whole(temporary.c_str()) ? complete : cut).push_back(temporary);
    if (complete.size() == 1) {
        if (fileRename(complete[0].c_str(), path) == ResultOk)
            qDebug("Save cut short completed at start: %s -> %s", complete[0].c_str(), path);
        else
            qDebug("Save cut short not completed at start: %s (not renamed to %s)",
                   complete[0].c_str(), path);
    }
    FileInfo own;
    if (fileStat(path, &own) == 0)
        return; // a part may be the only copy: the reader keeps it aside
    for (const std::string& temporary : cut) {
        if (fileDelete(temporary.c_str()) == ResultOk)
            qDebug("Temporary file of an interrupted save deleted: %s (a save cut short before "
                   "its end)",
                   temporary.c_str());
    }
}
