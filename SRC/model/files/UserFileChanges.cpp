/*
 * Runs each file layer call with errno cleared first, so a reason left by an earlier call is not
 * logged as this one's. The result and errno are handed back to the caller as the file layer left
 * them.
 */
#include "model/files/UserFileChanges.h"

#include "platform/FailureReason.h"
#include "platform/FileLayer.h"

#include <QtGlobal>

#include <cerrno>

namespace {

int logDeletion(const char* path, int result)
{
    // Taken before any logging, which may itself change errno, and put back afterwards for the
    // caller.
    const int failure = errno;
    if (result == 0)
        qDebug("File deleted: %s", path);
    else
        qDebug("File not deleted: %s %s", path, FailureReason(result, failure).c_str());
    errno = failure;
    return result;
}

} // namespace

int deleteUserFile(const char* path)
{
    errno = 0;
    return logDeletion(path, fileDelete(path));
}

int removeUserFolder(const char* path)
{
    errno = 0;
    return logDeletion(path, dirRemove(path));
}

int renameUserFile(const char* from, const char* to)
{
    errno = 0;
    const int result = fileRename(from, to);
    const int failure = errno;
    if (result == 0)
        logUserFileRenamed(from, to);
    else
        logUserFileNotRenamed(from, to, result, failure);
    errno = failure;
    return result;
}

void logUserFileRenamed(const char* from, const char* to)
{
    qDebug("File renamed: %s -> %s", from, to);
}

void logUserFileNotRenamed(const char* from, const char* to, int result, int systemError)
{
    qDebug("File not renamed: %s -> %s %s", from, to, FailureReason(result, systemError).c_str());
}
