#pragma once

#include <QString>

// One working folder, one emulator: the folder itself is locked (flock on a
// descriptor of the folder) for as long as the program runs. The lock belongs
// to the folder, not to a path, so every path that reaches it (through
// symbolic links or not) meets the same lock; nothing is written beside the
// folder or into it, so neither the rights on the folder that holds it nor an
// application in the folder can take the lock away. The system releases the
// lock when the process ends, however it ends.
class WorkingFolderLock
{
public:
    enum class Outcome
    {
        Taken,
        HeldByOther, // another process holds it: holder() names it
        Unavailable, // the folder cannot be made, opened or locked: reason() says why
    };

    // The lock is released when the object goes.
    explicit WorkingFolderLock(const QString& folder);
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Creates the folder when it is missing, then locks it.
    Outcome take();
    // Makes the locked folder the current folder: the very folder locked,
    // wherever its path leads now. False when it is not taken or cannot be
    // entered.
    bool enter() const;
    // "process <pid> (<program>) on <host>" for the local process that holds
    // the folder, or "a process that left no name" when the system does not
    // say which one.
    QString holder() const;
    // Why the lock is unavailable, as the system says it.
    QString reason() const { return reason_; }
    // The folder with every symbolic link resolved; the path as given while
    // it cannot be resolved.
    QString realPath() const;

private:
    QString folder_;
    int descriptor_ = -1;
    bool taken_ = false;
    QString reason_;
};
