/*
 * Deletes, imports and installs model files, reporting each outcome as a result code. An import
 * first checks whether the file already lies in the model folder; otherwise it builds a numbered
 * name and copies the content through saveFile(). Installing reads the file into a separate Model
 * and replaces the running one only after the load has succeeded, so the slow and fallible part
 * happens outside the model lock.
 */
#include "mainmenu/model/ModelLibrary.h"

#include "model/files/UserFileChanges.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/FailureReason.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/ResultCode.h"
#include "platform/String.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr const char* ModelFolder = "./Model";
constexpr int PrefixLength = 4;
constexpr int MaxPrefix = 9999;
// 15 bytes less the terminator, four digits and four characters of extension leave 6.
constexpr int NamePartLength = ModelFileNameSize - 1 - PrefixLength - 4; // before ".jsn"
constexpr int CopyChunk = 4096;

// The largest numeric position prefix among the model files.
int largestPrefix()
{
    int largest = 0;
    DirHandle folder = nullptr;
    // A folder that cannot be opened counts as empty, so numbering starts at 1.
    if (dirOpen(ModelFolder, &folder) != 0) {
        return largest;
    }
    FileInfo info;
    while (dirRead(ModelFolder, &folder, &info) == 0) {
        const char* name = info.name.c_str();
        if (!isModelFileName(name)) {
            continue;
        }
        int prefix = 0;
        int i = 0;
        // Only four leading digits count as a prefix: "0042abc.jsn" gives 42, while a name with
        // fewer stops the loop early and is ignored. The terminator is no digit, so a short name
        // is not read past its end.
        for (; i < PrefixLength && name[i] >= '0' && name[i] <= '9'; ++i) {
            prefix = prefix * 10 + (name[i] - '0');
        }
        if (i == PrefixLength && prefix > largest) {
            largest = prefix;
        }
    }
    dirClose(&folder);
    return largest;
}

// "NNNN" + up to six plain characters of the source's base name + ".jsn".
bool newModelFileName(const char* hostPath, char out[ModelFileNameSize])
{
    const char* base = std::strrchr(hostPath, '/');
    base = base ? base + 1 : hostPath;
    char part[NamePartLength + 1] = {};
    int length = 0;
    // Stops at the first dot and skips other characters without using up room: "My Plane.v2.jsn"
    // gives "MyPlan". A name with no usable characters leaves the part empty, and the number alone
    // makes the name.
    for (const char* p = base; *p && *p != '.' && length < NamePartLength; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '-' || c == '_') {
            part[length++] = *p;
        }
    }
    // Starts one above the largest prefix, so 41 leads to "0042". If 9999 is already present the
    // loop does not run and the function fails.
    for (int prefix = largestPrefix() + 1; prefix <= MaxPrefix; ++prefix) {
        const int written = std::snprintf(out, ModelFileNameSize, "%04d%s.jsn", prefix, part);
        if (written < 0 || written >= ModelFileNameSize)
            return false;
        String path;
        FileInfo info;
        if (modelFilePath(out, &path) == 0 && fileStat(path.c_str(), &info) == 0) {
            return true;
        }
    }
    return false;
}

// Copies the host file into the working folder's `path`: 0, 5 or 2.
int copyIntoWorkFolder(const char* hostPath, const char* path)
{
    FileHandle source = nullptr;
    if (fileOpenReadOutside(hostPath, &source) != ResultOk) {
        return ResultOpenFailed;
    }
    dirMake(ModelFolder);
    const int result = saveFile(path, [&source](FileHandle* target) -> int {
        char buffer[CopyChunk];
        uint32_t count = 0;
        // A read shorter than the buffer ends the copy: 9000 bytes arrive as 4096, 4096 and 808. A
        // size that is an exact multiple of 4096 takes one more read of zero bytes, which the
        // count check keeps from being written.
        do {
            if (fileRead(buffer, sizeof buffer, &source, &count) != ResultOk) {
                return ResultOpenFailed;
            }
            if (count > 0 && fileWrite(buffer, count, target) != ResultOk) {
                return ResultDeviceFailure;
            }
        } while (count == sizeof buffer);
        return ResultOk;
    });
    fileClose(&source);
    // saveFile() can return codes of its own; whatever is neither success nor a read failure is
    // reported as a device failure.
    return result == ResultOk || result == ResultOpenFailed ? result : ResultDeviceFailure;
}

} // namespace

int deleteModelFile(const char* fileName)
{
    String path;
    if (modelFilePath(fileName, &path) != 0) {
        return ResultOpenFailed;
    }
    return deleteUserFile(path.c_str());
}

int importModelFile(const char* hostPath, char fileName[ModelFileNameSize], bool* copied)
{
    *copied = false;
    String present;
    // A file already in the folder is not duplicated: its name is handed back and `copied` stays
    // false although the call succeeds.
    if (outsidePathEntry(hostPath, ModelFolder, &present) && isModelFileName(present.c_str())) {
        std::snprintf(fileName, ModelFileNameSize, "%s", present.c_str());
        return ResultOk;
    }
    int result = ResultOpenFailed;
    if (newModelFileName(hostPath, fileName)) {
        String path;
        modelFilePath(fileName, &path);
        // Cleared so that the reason logged below does not come from some earlier failure.
        errno = 0;
        result = copyIntoWorkFolder(hostPath, path.c_str());
    } else {
        errno = 0; // every name taken: no system error
    }
    *copied = result == ResultOk;
    if (!*copied) {
        qDebug("Model file %s not loaded: it could not be copied into ./Model %s", hostPath,
               FailureReason(result, errno).c_str());
    }
    return result;
}

int installModelFile(const char* fileName)
{
    Config& config = appConfig();
    // Loading into a separate object leaves the running model intact when the file turns out to be
    // unreadable. The nothrow form turns a lack of memory into a result code.
    std::unique_ptr<Model> loaded(new (std::nothrow) Model(config.channelCount));
    if (!loaded) {
        return ResultLowMemory;
    }
    const int result = loaded->load(fileName, false);
    if (result != ResultOk) {
        return result;
    }
    Model& running = config.model;
    {
        // Content, file name, link reset and change mark happen under one lock, so the next holder
        // finds them in agreement. The settings are saved after its release.
        ModelEdit edit(running);
        running.makeCurrentModel(*loaded);
        std::snprintf(running.fileName, sizeof running.fileName, "%s", fileName);
        config.resetReceiverLink();
        edit.markChanged();
    }
    config.setModelFile(fileName);
    // The model is already running at this point, so a failure here concerns the settings file
    // alone.
    return config.save();
}
