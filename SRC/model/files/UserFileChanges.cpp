#include "model/files/UserFileChanges.h"

#include "platform/FileLayer.h"

#include <QtGlobal>

#include <cerrno>

namespace {

int logDeletion(const char* path, int result)
{
    const int failure = errno;
    if (result == 0)
        qDebug("File deleted: %s", path);
    else
        qDebug("File not deleted: %s (result %d)", path, result);
    errno = failure;
    return result;
}

} // namespace

int deleteUserFile(const char* path)
{
    return logDeletion(path, fileDelete(path));
}

int removeUserFolder(const char* path)
{
    return logDeletion(path, dirRemove(path));
}

int renameUserFile(const char* from, const char* to)
{
    const int result = fileRename(from, to);
    const int failure = errno;
    if (result == 0)
        logUserFileRenamed(from, to);
    else
        qDebug("File not renamed: %s -> %s (result %d)", from, to, result);
    errno = failure;
    return result;
}

void logUserFileRenamed(const char* from, const char* to)
{
    qDebug("File renamed: %s -> %s", from, to);
}
