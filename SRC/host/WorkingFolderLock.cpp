#include "host/WorkingFolderLock.h"

#include "platform/PathConfine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The system's table of the locks held, one line each:
// "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF";
// a waiter's line has "->" after the number.
constexpr char LockTable[] = "/proc/locks";
constexpr int LockKindField = 1;
constexpr int LockPidField = 4;
constexpr int LockFileField = 5;
constexpr mode_t LockFileMode = 0644;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The pid the lock table gives for the lock on the file `status` describes, 0
// when it has none.
qint64 lockHolderPid(const struct stat& status)
{
    QFile table(LockTable);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString file =
        QString::asprintf("%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                          static_cast<unsigned long long>(status.st_ino));
    // Read to the end: the table's size says 0.
    const QStringList lines = QString::fromLatin1(table.readAll()).split('\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() > LockFileField && fields[LockKindField] == "FLOCK" &&
            fields[LockFileField] == file)
            return fields[LockPidField].toLongLong();
    }
    return 0;
}

} // namespace

WorkingFolderLock::WorkingFolderLock(const QString& folder) : folder_(QDir::cleanPath(folder)) {}

WorkingFolderLock::~WorkingFolderLock()
{
    if (lockDescriptor_ >= 0)
        ::close(lockDescriptor_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

WorkingFolderLock::Outcome WorkingFolderLock::take()
{
    if (!QDir().mkpath(folder_)) {
        reason_ = "the folder cannot be created";
        return Outcome::Unavailable;
    }
    // Close-on-exec: a program started from here (a file manager) must not
    // keep the folder locked after the emulator has ended.
    descriptor_ =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
        reason_ = systemReason(errno);
        return Outcome::Unavailable;
    }
    lockDescriptor_ = ::openat(descriptor_, WorkingFolderLockName,
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, LockFileMode);
    struct stat status = {};
    if (lockDescriptor_ < 0 || ::fstat(lockDescriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = lockDescriptor_ < 0 ? errno : EINVAL;
        reason_ = QString("its lock file %1 cannot be opened for writing: %2")
                      .arg(WorkingFolderLockName, systemReason(error));
        return Outcome::Unavailable;
    }
    if (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) == 0) {
        taken_ = true;
        return Outcome::Taken;
    }
    if (errno == EWOULDBLOCK)
        return Outcome::HeldByOther;
    reason_ = systemReason(errno);
    return Outcome::Unavailable;
}

bool WorkingFolderLock::enter() const
{
    return taken_ && ::fchdir(descriptor_) == 0;
}

QString WorkingFolderLock::holder() const
{
    struct stat status = {};
    const qint64 pid =
        lockDescriptor_ >= 0 && ::fstat(lockDescriptor_, &status) == 0 ? lockHolderPid(status) : 0;
    if (pid <= 0)
        return "a process that left no name";
    QFile command(QString("/proc/%1/comm").arg(pid));
    const QString program = command.open(QIODevice::ReadOnly)
                                ? QString::fromLocal8Bit(command.readAll()).trimmed()
                                : QString("unknown program");
    return QString("process %1 (%2) on %3").arg(pid).arg(program, QSysInfo::machineHostName());
}

QString WorkingFolderLock::realPath() const
{
    const QString real = QFileInfo(folder_).canonicalFilePath();
    return real.isEmpty() ? folder_ : real;
}
