#include "host/WorkingFolderLock.h"

#include <QDir>
#include <QFileInfo>

WorkingFolderLock::WorkingFolderLock(const QString& folder)
    : path_(QDir::cleanPath(folder) + ".lock"), lock_(path_)
{
    // Only a lock whose process has ended is stale, never an old one.
    lock_.setStaleLockTime(0);
}

WorkingFolderLock::Outcome WorkingFolderLock::take()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (lock_.tryLock(0))
        return Outcome::Taken;
    return lock_.error() == QLockFile::LockFailedError ? Outcome::HeldByOther
                                                       : Outcome::Unavailable;
}

QString WorkingFolderLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock_.getLockInfo(&pid, &host, &program))
        return "a process that left no name";
    return QString("process %1 (%2) on %3").arg(pid).arg(program, host);
}
