#pragma once

#include <QLockFile>
#include <QString>

// One working folder, one emulator: a lock file beside the folder
// ("<folder>.lock", out of reach of the firmware and of Lua applications,
// which see only the folder) held for as long as the program runs. The
// file names the process that holds it. A lock whose process has ended (a
// crash, a kill) is taken over; a lock of a running process is never taken,
// however old it is.
class WorkingFolderLock
{
public:
    enum class Outcome
    {
        Taken,
        HeldByOther, // another running process holds it: holder() names it
        Unavailable, // the lock file cannot be made (a folder without write access)
    };

    // The lock is released when the object goes.
    explicit WorkingFolderLock(const QString& folder);

    Outcome take();
    // "process <pid> (<program>) on <host>" as the lock file says, or
    // "a process that left no name" when it cannot be read.
    QString holder() const;
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    QLockFile lock_;
};
