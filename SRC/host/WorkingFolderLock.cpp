/*
 * Lets one process at a time work in a folder, by an flock on a file inside it, and words for the
 * user what went wrong if that fails. take() comes first: it opens the folder, then the lock file
 * relative to that descriptor, and locks it. Both descriptors stay open until the destructor,
 * since enter() changes into the first and holder() identifies the lock's owner through the
 * second. Each Unavailable answer is made in unavailable(), which stores the text that problem()
 * returns.
 */
#include "host/WorkingFolderLock.h"

#include "platform/PathConfine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The system's table of the locks held, one line each:
// "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF";
// a waiter's line has "->" after the number.
constexpr char LockTable[] = "/proc/locks";
// Positions after splitting at spaces: "1: FLOCK ADVISORY WRITE 812 08:01:1234 0 EOF" has FLOCK at
// 1, 812 at 4 and the file at 5. A waiter's "->" moves each of these up by one, so its line
// matches nothing.
constexpr int LockKindField = 1;
constexpr int LockPidField = 4;
constexpr int LockFileField = 5;
constexpr mode_t LockFileMode = 0644;

// What the user can do instead of mending the folder.
constexpr char OwnFolderHint[] =
    "start the emulator with XDG_CONFIG_HOME=DIR for a folder DIR of your own: it then works "
    "in DIR/Orvo-Studio/Emulator.";
// Why a folder must be writable.
constexpr char WritesThere[] =
    "The emulator writes its settings, models and lock file (.emulator-lock) there, so it does "
    "not start.";
// Why a lock file must be one.
constexpr char NoLockNoStart[] =
    "so the folder cannot be locked against a second emulator and this one does not start.";

// "\n(<the system's words>)", or nothing for no error.
QString systemWords(int error)
{
    return error == 0 ? QString() : "\n(" + QString::fromLocal8Bit(std::strerror(error)) + ")";
}

// "the user <name>" of a user id.
QString userName(uid_t user)
{
    const passwd* entry = ::getpwuid(user);
    return entry ? QString("the user %1").arg(QString::fromLocal8Bit(entry->pw_name))
                 : QString("the user with id %1").arg(user);
}

bool ownedByOther(const struct stat& status)
{
    return status.st_uid != ::geteuid();
}

// What a lock file that is no regular file is instead.
QString kindOf(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    if (S_ISDIR(status.st_mode))
        return "a folder";
    if (S_ISFIFO(status.st_mode))
        return "a named pipe";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return "a device";
}

// The pid the lock table gives for the lock on the file `status` describes, 0
// when it has none.
qint64 lockHolderPid(const struct stat& status)
{
    QFile table(LockTable);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Spelled as the table spells it, device numbers in hexadecimal with at least two digits and
    // the inode in decimal: major 8, minor 17, inode 1234 gives "08:11:1234".
    const QString file =
        QString::asprintf("%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                          static_cast<unsigned long long>(status.st_ino));
    // Read to the end: the table's size says 0.
    const QStringList lines = QString::fromLatin1(table.readAll()).split('\n');
    for (const QString& line : lines) {
        // The table pads its columns with several spaces; keeping the empty parts would shift the
        // positions.
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // The size is tested first, as the text after the last line break is empty and has no
        // field to index.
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

// Call it once per object: a second call would overwrite the open descriptors.
WorkingFolderLock::Outcome WorkingFolderLock::take()
{
    // mkpath may fail without setting errno; the 0 then keeps a stale error out of the message.
    errno = 0;
    if (!QDir().mkpath(folder_))
        return unavailable(QString("cannot be created, so the emulator does not start.\nCreate "
                                   "it yourself, or %1")
                               .arg(OwnFolderHint),
                           errno);
    // Close-on-exec: a program started from here (a file manager) must not
    // keep the folder locked after the emulator has ended.
    descriptor_ =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        return unavailable(error == ENOTDIR
                               ? QString("is a file, not a folder, so the emulator does not "
                                         "start.\nMove the file away, or %1")
                                     .arg(OwnFolderHint)
                               : QString("cannot be opened, so the emulator does not start.\n"
                                         "Give yourself the rights to read and enter it, or %1")
                                     .arg(OwnFolderHint),
                           error);
    }
    struct stat status = {};
    // Asked through the descriptor, the answer holds for the folder opened, even if its path now
    // leads elsewhere. A read-only file system gives EROFS here, which readOnly() words
    // differently from missing rights.
    if (::fstat(descriptor_, &status) != 0 || ::faccessat(descriptor_, ".", W_OK, 0) != 0)
        return readOnly(status, errno);
    // With O_NOFOLLOW a symbolic link of this name makes the call fail instead of creating or
    // opening its target.
    lockDescriptor_ = ::openat(descriptor_, WorkingFolderLockName,
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, LockFileMode);
    if (lockDescriptor_ < 0) {
        const int error = errno;
        struct stat entry = {};
        // Looks at the entry itself to tell the causes apart. With no entry, creating it failed:
        // EACCES points to the folder's rights, while ENOSPC, say, goes to lockFileNotMade(). With
        // an entry, it is either a regular file that would not open or something else, such as a
        // link.
        if (::fstatat(descriptor_, WorkingFolderLockName, &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return error == EACCES || error == EPERM || error == EROFS ? readOnly(status, error)
                                                                       : lockFileNotMade(error);
        return S_ISREG(entry.st_mode) ? lockFileReadOnly(entry, error)
                                      : lockFileOfKind(entry, error);
    }
    // Opening can succeed on something other than a regular file: Linux opens a named pipe for
    // reading and writing. From here status describes the lock file, no longer the folder.
    if (::fstat(lockDescriptor_, &status) != 0 || !S_ISREG(status.st_mode))
        return lockFileOfKind(status, 0);
    if (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) == 0) {
        taken_ = true;
        return Outcome::Taken;
    }
    if (errno == EWOULDBLOCK)
        return Outcome::HeldByOther;
    return unavailable(QString("lies on a file system that cannot lock its lock file "
                               ".emulator-lock, %1\nUse a working folder on a local disk: %2")
                           .arg(NoLockNoStart, OwnFolderHint),
                       errno);
}

WorkingFolderLock::Outcome WorkingFolderLock::unavailable(const QString& problem, int error)
{
    problem_ = problem + systemWords(error);
    return Outcome::Unavailable;
}

WorkingFolderLock::Outcome WorkingFolderLock::readOnly(const struct stat& folder, int error)
{
    // Tested before the owner, because no change of rights or owner helps on a read-only file
    // system.
    if (error == EROFS)
        return unavailable(QString("lies on a read-only file system. %1\nUse a working folder on "
                                   "a writable disk: %2")
                               .arg(WritesThere, OwnFolderHint),
                           error);
    if (ownedByOther(folder)) {
        const QString owner = userName(folder.st_uid);
        return unavailable(QString("belongs to %1 and is read-only to you. %2\nTo work with a "
                                   "copy, copy the folder to DIR/Orvo-Studio/Emulator in a folder "
                                   "DIR of your own and start the emulator with "
                                   "XDG_CONFIG_HOME=DIR. Or ask %1 to let you write to it.")
                               .arg(owner, WritesThere),
                           error);
    }
    return unavailable(
        QString("is read-only. %1\nMake it writable, or %2").arg(WritesThere, OwnFolderHint),
        error);
}

WorkingFolderLock::Outcome WorkingFolderLock::lockFileNotMade(int error)
{
    return unavailable(QString("cannot hold its lock file .emulator-lock, %1\nMake room on its "
                               "disk, or %2")
                           .arg(NoLockNoStart, OwnFolderHint),
                       error);
}

WorkingFolderLock::Outcome WorkingFolderLock::lockFileReadOnly(const struct stat& file, int error)
{
    // Fits between "that" and "is read-only": another user's file reads "that belongs to the user
    // root and is read-only to you", one's own "that is read-only to you".
    const QString whose = ownedByOther(file) ? " belongs to " + userName(file.st_uid) + " and" : "";
    return unavailable(QString("has a lock file %1 that%2 is read-only to you, %3\nRemove it and "
                               "start again: the emulator makes a new one.")
                           .arg(lockFilePath(), whose, NoLockNoStart),
                       error);
}

WorkingFolderLock::Outcome WorkingFolderLock::lockFileOfKind(const struct stat& file, int error)
{
    return unavailable(QString("has %1 where its lock file belongs: %2 is no regular file, %3\n"
                               "Remove it and start again: the emulator makes a new lock file.")
                           .arg(kindOf(file), lockFilePath(), NoLockNoStart),
                       error);
}

QString WorkingFolderLock::lockFilePath() const
{
    return QDir::toNativeSeparators(realPath() + "/" + WorkingFolderLockName);
}

bool WorkingFolderLock::enter() const
{
    return taken_ && ::fchdir(descriptor_) == 0;
}

QString WorkingFolderLock::holder() const
{
    struct stat status = {};
    // Works after HeldByOther too, since take() leaves the lock file open; its device and inode
    // find the table line. 0 covers a failed fstat, no matching line and a pid that is no number.
    const qint64 pid =
        lockDescriptor_ >= 0 && ::fstat(lockDescriptor_, &status) == 0 ? lockHolderPid(status) : 0;
    if (pid <= 0)
        return "a process that left no name";
    QFile command(QString("/proc/%1/comm").arg(pid));
    const QString program = command.open(QIODevice::ReadOnly)
                                ? QString::fromLocal8Bit(command.readAll()).trimmed()
                                : QString("unknown program");
    // The program and host names go in together, so a "%3" within a program name is not taken for
    // a place marker.
    return QString("process %1 (%2) on %3").arg(pid).arg(program, QSysInfo::machineHostName());
}

QString WorkingFolderLock::realPath() const
{
    const QString real = QFileInfo(folder_).canonicalFilePath();
    return real.isEmpty() ? folder_ : real;
}
