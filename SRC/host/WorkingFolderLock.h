#pragma once

#include <QString>

#include <sys/stat.h>

// One working folder, one emulator: the program holds an exclusive flock on
// the lock file at the folder's top (WorkingFolderLockName, platform/
// PathConfine.h) for as long as it runs. The file is opened through the
// folder's own descriptor, for reading and writing (a network file system
// emulates flock with a byte-range lock, which needs a file open for
// writing), never through a symbolic link, and is made when missing. The
// lock belongs to the folder, not to a path, so every path that reaches it
// (through symbolic links or not) meets the same lock; nothing is written
// beside the folder, so the rights on the folder that holds it do not
// matter, and no firmware path reaches the lock file, so no application in
// the folder can take the lock away. The file stays when the program ends;
// the system releases the lock when the process ends, however it ends. A
// folder the user cannot write to is never taken: the emulator writes its
// settings and models there.
class WorkingFolderLock
{
public:
    enum class Outcome
    {
        Taken,
        HeldByOther, // another process holds it: holder() names it
        Unavailable, // the folder is read-only, or it or its lock file cannot
                     // be made, opened or locked: problem() says why
    };

    // The lock is released when the object goes.
    explicit WorkingFolderLock(const QString& folder);
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Creates the folder when it is missing, checks that it is writable, then
    // locks it through its lock file.
    Outcome take();
    // Makes the locked folder the current folder: the very folder locked,
    // wherever its path leads now. False when it is not taken or cannot be
    // entered.
    bool enter() const;
    // "process <pid> (<program>) on <host>" for the local process that holds
    // the folder, or "a process that left no name" when the system does not
    // say which one.
    QString holder() const;
    // Why the lock is unavailable, for the user: what is wrong with the
    // folder (whose path comes before this text) or its lock file, then what
    // the user can do, then the system's words in brackets where it gave
    // some. Empty unless take() answered Unavailable.
    QString problem() const { return problem_; }
    // The folder with every symbolic link resolved; the path as given while
    // it cannot be resolved.
    QString realPath() const;

private:
    // Unavailable, with the problem and the system's words for `error`.
    Outcome unavailable(const QString& problem, int error);
    // The folder (its `status`) takes no new file.
    Outcome readOnly(const struct stat& status, int error);
    // The lock file is missing and cannot be made in a writable folder.
    Outcome lockFileNotMade(int error);
    // The lock file (its `status`) is a regular file the user cannot write.
    Outcome lockFileReadOnly(const struct stat& status, int error);
    // The lock file (its `status`) is a link, folder, pipe, socket or device.
    Outcome lockFileOfKind(const struct stat& status, int error);
    // The lock file's path behind every link.
    QString lockFilePath() const;

    QString folder_;
    int descriptor_ = -1;     // the folder
    int lockDescriptor_ = -1; // its lock file, open for reading and writing
    bool taken_ = false;
    QString problem_;
};
