// One working folder, one emulator: the program itself holds the folder, a
// second start on it is refused and names the program, whatever path leads
// to the folder and whatever the rights on the folder above, and once the
// program has been killed a start takes the folder over. A relative
// XDG_CONFIG_HOME counts from where the program started. The lock is one a
// file system that locks only files open for writing grants.
#include "HostTestSupport.h"

#include "host/MainWindow.h"
#include "host/WorkingFolderLock.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int StartTimeoutMs = 60000;
constexpr mode_t ReadOnlyFolder = 0555;
constexpr mode_t WritableFolder = 0755;

// Sets or clears a folder's immutable flag (no entry is made in it, not even
// by root); false when the file system or the rights do not allow it.
bool setImmutable(const std::string& folder, bool immutable)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return done;
}

// The descriptor of this process that holds a flock (its /proc/self/fdinfo
// lists the lock), or -1.
int flockHoldingDescriptor()
{
    DIR* folder = opendir("/proc/self/fdinfo");
    int found = -1;
    while (dirent* entry = folder ? readdir(folder) : nullptr) {
        std::ifstream info(std::string("/proc/self/fdinfo/") + entry->d_name);
        for (std::string line; found < 0 && std::getline(info, line);)
            if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos)
                found = std::atoi(entry->d_name);
    }
    if (folder)
        closedir(folder);
    return found;
}

class WorkingFolderLockTest : public HostTest
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        if (!readOnlyFolder_.empty()) {
            setImmutable(readOnlyFolder_, false);
            chmod(readOnlyFolder_.c_str(), WritableFolder);
        }
        HostTest::TearDown();
    }

    // The program offscreen, on this test's XDG_CONFIG_HOME unless
    // `configHome` names another, started in `folder` (the test's folder
    // when empty); it waits at its start question once it has read its
    // settings.
    void startProgram(const QString& configHome = {}, const QString& folder = {})
    {
        const QString home = QString::fromStdString(workDir());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_RUNTIME_DIR", home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        if (!configHome.isEmpty())
            environment.insert("XDG_CONFIG_HOME", configHome);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(folder.isEmpty() ? home : folder);
        program.start(RCE_EMULATOR_PATH, {});
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        ASSERT_TRUE(waitFor(
            [&] {
                output += program.readAll();
                return output.contains("Opened file (read): ./Config.jsn");
            },
            StartTimeoutMs))
            << "the program reads its settings: " << output.toStdString();
    }

    // A window built in this process, every message box it shows noted and
    // answered.
    std::unique_ptr<MainWindow> openWindow(QStringList* messages)
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [messages] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *messages << box->text();
                box->accept();
            }
        });
        poll.start(0);
        return std::make_unique<MainWindow>();
    }

    // A second start in this process is refused and names the program.
    void expectRefused()
    {
        QStringList messages;
        std::unique_ptr<MainWindow> second = openWindow(&messages);
        EXPECT_TRUE(second->startFailed());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Another emulator is using the working folder"))
            << messages[0].toStdString();
        EXPECT_TRUE(
            messages[0].contains(QString("process %1 (rc-emulator) on ").arg(program.processId())))
            << messages[0].toStdString();
        second.reset();
        EXPECT_EQ(program.state(), QProcess::Running);
    }

    // No entry can be made in `folder` any more, by the mode or, for root,
    // by the immutable flag; false when neither holds.
    bool makeReadOnly(const std::string& folder)
    {
        readOnlyFolder_ = folder;
        chmod(folder.c_str(), ReadOnlyFolder);
        if (access(folder.c_str(), W_OK) != 0)
            return true;
        return setImmutable(folder, true) && access(folder.c_str(), W_OK) != 0;
    }

    QProcess program;

private:
    std::string readOnlyFolder_;
};

TEST_F(WorkingFolderLockTest, ASecondStartIsRefusedUntilTheHolderIsGone)
{
    startProgram();
    expectRefused();

    program.kill(); // as a crash ends it
    ASSERT_TRUE(program.waitForFinished());
    QStringList messages;
    std::unique_ptr<MainWindow> next = openWindow(&messages);
    EXPECT_FALSE(next->startFailed());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    next.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder() + ".lock")))
        << "nothing is left beside the folder";
}

namespace fs = std::filesystem;

TEST_F(WorkingFolderLockTest, ASecondStartThroughALinkToTheFolderIsRefused)
{
    const std::string real = workDir() + "/real/Orvo-Studio/Emulator";
    fs::create_directories(real);
    fs::create_directories(fs::path(dataFolder()).parent_path());
    fs::create_directory_symlink(real, dataFolder());
    startProgram(QString::fromStdString(workDir() + "/real"));
    expectRefused();
}

TEST_F(WorkingFolderLockTest, AFolderInAReadOnlyFolderIsStillLocked)
{
    fs::create_directories(dataFolder());
    if (!makeReadOnly(fs::path(dataFolder()).parent_path()))
        GTEST_SKIP() << "no folder can be made read-only here";
    startProgram();
    expectRefused();
}

TEST_F(WorkingFolderLockTest, ARelativeConfigHomeStaysWhereTheProgramStarted)
{
    startProgram("config");
    const QString settings = QString::fromStdString(workDir() + "/config/Orvo/rc-emulator.conf");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(settings); }, StartTimeoutMs))
        << "the desktop settings file is written in the configuration folder";
    EXPECT_FALSE(fs::exists(dataFolder() + "/config")) << "nothing lands in the working folder";
    expectRefused();
}

// A network file system (NFS without local locks) emulates an exclusive flock
// with a byte-range write lock on the whole file, which it grants only on a
// file open for writing. Stood in for here: the descriptor that holds the
// lock must be open for writing, and the very lock NFS would take (fcntl
// F_SETLK, F_WRLCK, the whole file) must be granted on it. A second lock
// through a link to the folder still meets the first.
TEST_F(WorkingFolderLockTest, TheLockIsOneAFileSystemLockingOnlyWritableFilesGrants)
{
    const QString folder = QString::fromStdString(dataFolder());
    WorkingFolderLock lock(folder);
    ASSERT_EQ(lock.take(), WorkingFolderLock::Outcome::Taken);
    const int held = flockHoldingDescriptor();
    ASSERT_GE(held, 0);
    EXPECT_NE(fcntl(held, F_GETFL) & O_ACCMODE, O_RDONLY);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(held, F_SETLK, &whole), 0) << std::strerror(errno);
    whole.l_type = F_UNLCK;
    fcntl(held, F_SETLK, &whole);

    fs::create_directory_symlink(dataFolder(), workDir() + "/link");
    WorkingFolderLock second(QString::fromStdString(workDir() + "/link"));
    EXPECT_EQ(second.take(), WorkingFolderLock::Outcome::HeldByOther);
    EXPECT_TRUE(second.holder().startsWith(QString("process %1 ").arg(getpid())))
        << second.holder().toStdString();
}

// A folder that takes no new file cannot hold a lock file: the start is
// refused and says why, unless the lock file is there already.
TEST_F(WorkingFolderLockTest, AFolderThatTakesNoLockFileIsRefusedWithItsReason)
{
    fs::create_directories(dataFolder());
    if (!makeReadOnly(dataFolder()))
        GTEST_SKIP() << "no folder can be made read-only here";
    WorkingFolderLock lock(QString::fromStdString(dataFolder()));
    EXPECT_EQ(lock.take(), WorkingFolderLock::Outcome::Unavailable);
    EXPECT_TRUE(
        lock.reason().startsWith("its lock file .emulator-lock cannot be opened for writing: "))
        << lock.reason().toStdString();
    EXPECT_FALSE(lock.enter());
}

} // namespace
