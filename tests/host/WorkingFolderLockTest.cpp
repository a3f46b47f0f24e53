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
#include <pwd.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int StartTimeoutMs = 60000;
constexpr mode_t ReadOnlyFolder = 0555;
constexpr mode_t WritableFolder = 0755;
constexpr mode_t ReadOnlyFile = 0444;
constexpr mode_t WritableFile = 0644;

// Sets or clears the immutable flag of a file or folder (no one writes it or
// makes an entry in it, not even root); false when the file system or the
// rights do not allow it.
bool setImmutable(const std::string& path, bool immutable)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        undoReadOnly();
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

public:
    // `path` (a folder: no entry can be made in it) is read-only, by the mode
    // or, for root, by the immutable flag; false when neither holds.
    bool makeReadOnly(const std::string& path)
    {
        readOnly_ = path;
        chmod(path.c_str(), fs::is_directory(path) ? ReadOnlyFolder : ReadOnlyFile);
        if (access(path.c_str(), W_OK) != 0)
            return true;
        return setImmutable(path, true) && access(path.c_str(), W_OK) != 0;
    }
    using HostTest::dataFile;
    using HostTest::dataFolder;

protected:
    // Makes the path made read-only last writable again.
    void undoReadOnly()
    {
        if (readOnly_.empty())
            return;
        setImmutable(readOnly_, false);
        chmod(readOnly_.c_str(), fs::is_directory(readOnly_) ? WritableFolder : WritableFile);
        readOnly_.clear();
    }

    QProcess program;

private:
    std::string readOnly_;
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

// What a refusal shows: the folder, then what is wrong, what to do and the
// system's words.
struct Refusal
{
    const char* what;
    std::function<bool(WorkingFolderLockTest&)> prepare; // false: not possible here
    std::vector<std::string> says;                       // each line of the problem
};

// A folder the emulator cannot lock or write to: the start is refused with a
// message that names the folder and, where it is at fault, the lock file,
// says why and what the user can do, and gives the system's words in
// brackets. Nothing a link leads to is made.
TEST_F(WorkingFolderLockTest, AFolderThatCannotBeUsedIsRefusedWithWhatToDo)
{
    const std::string lockFile = dataFile(".emulator-lock");
    const std::string readOnly = "is read-only. The emulator writes its settings, models and lock "
                                 "file (.emulator-lock) there, so it does not start.";
    const std::string otherFolder = "start the emulator with XDG_CONFIG_HOME=DIR for a folder DIR "
                                    "of your own: it then works in DIR/Orvo-Studio/Emulator.";
    const std::string cannotLock =
        " is no regular file, so the folder cannot be locked against a second emulator and this "
        "one does not start.";
    const std::string removeIt = "Remove it and start again: the emulator makes a new lock file.";
    const Refusal cases[] = {
        {"a read-only folder without its lock file",
         [](WorkingFolderLockTest& test) { return test.makeReadOnly(test.dataFolder()); },
         {readOnly, "Make it writable, or " + otherFolder, "(?)"}},
        {"a read-only folder with its lock file",
         [&lockFile](WorkingFolderLockTest& test) {
             std::ofstream{lockFile};
             return test.makeReadOnly(test.dataFolder());
         },
         {readOnly, "Make it writable, or " + otherFolder, "(?)"}},
        {"a lock file that is a symbolic link",
         [&lockFile](WorkingFolderLockTest& test) {
             fs::create_symlink(test.dataFile("elsewhere"), lockFile);
             return true;
         },
         {"has a symbolic link where its lock file belongs: " + lockFile + cannotLock, removeIt,
          "(Too many levels of symbolic links)"}},
        {"a lock file that is a folder",
         [&lockFile](WorkingFolderLockTest&) { return fs::create_directory(lockFile); },
         {"has a folder where its lock file belongs: " + lockFile + cannotLock, removeIt,
          "(Is a directory)"}},
        {"a lock file that is a named pipe",
         [&lockFile](WorkingFolderLockTest&) { return mkfifo(lockFile.c_str(), 0644) == 0; },
         {"has a named pipe where its lock file belongs: " + lockFile + cannotLock, removeIt}},
        {"a read-only lock file",
         [&lockFile](WorkingFolderLockTest& test) {
             std::ofstream{lockFile};
             return test.makeReadOnly(lockFile);
         },
         {"has a lock file " + lockFile +
              " that is read-only to you, so the folder cannot be locked against a second "
              "emulator and this one does not start.",
          "Remove it and start again: the emulator makes a new one.", "(?)"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        undoReadOnly();
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        if (!c.prepare(*this)) {
            std::cout << "not possible here: " << c.what << "\n";
            continue;
        }
        QStringList messages;
        std::unique_ptr<MainWindow> window = openWindow(&messages);
        EXPECT_TRUE(window->startFailed());
        window.reset();
        ASSERT_EQ(messages.size(), 1);
        const QStringList lines = messages[0].split('\n');
        ASSERT_EQ(lines.size(), 2 + int(c.says.size())) << messages[0].toStdString();
        EXPECT_EQ(lines[0], "The working folder");
        EXPECT_EQ(lines[1].toStdString(), dataFolder());
        for (size_t i = 0; i < c.says.size(); ++i) {
            const std::string line = lines[int(i) + 2].toStdString();
            if (c.says[i] == "(?)") // the system's words, which differ with the rights
                EXPECT_TRUE(line.starts_with('(') && line.ends_with(')')) << line;
            else
                EXPECT_EQ(line, c.says[i]);
        }
        EXPECT_FALSE(fs::exists(dataFile("elsewhere"))) << "no link followed";
    }
}

// A read-only sample folder of another user, with its lock file: the
// emulator must write there, so it is refused, and the message names the
// owner and says how to work with a copy.
TEST_F(WorkingFolderLockTest, AnotherUsersReadOnlyFolderIsRefusedAndTheCopyExplained)
{
    constexpr uid_t Nobody = 65534;
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    fs::create_directories(dataFolder());
    std::ofstream{dataFile(".emulator-lock")};
    for (fs::path folder = dataFolder(); folder != fs::path(workDir()).parent_path();
         folder = folder.parent_path())
        chmod(folder.c_str(), ReadOnlyFolder); // every user reaches it
    chown(dataFile(".emulator-lock").c_str(), Nobody, Nobody);
    chown(dataFolder().c_str(), Nobody, Nobody);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const uid_t user = Nobody - 1; // neither root nor the owner
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(1);
        WorkingFolderLock lock(QString::fromStdString(dataFolder()));
        const bool refused = lock.take() == WorkingFolderLock::Outcome::Unavailable;
        const QByteArray problem = lock.problem().toUtf8();
        if (write(pipeEnds[1], problem.constData(), size_t(problem.size())) != problem.size())
            _exit(1);
        _exit(refused ? 0 : 2);
    }
    close(pipeEnds[1]);
    std::string problem;
    char chunk[256];
    for (ssize_t count; (count = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        problem.append(chunk, size_t(count));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(workDir().c_str(), WritableFolder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << problem;
    const passwd* owner = getpwuid(Nobody);
    const std::string name = owner ? std::string("the user ") + owner->pw_name
                                   : "the user with id " + std::to_string(Nobody);
    EXPECT_EQ(problem,
              "belongs to " + name +
                  " and is read-only to you. The emulator writes its settings, models and lock "
                  "file (.emulator-lock) there, so it does not start.\nTo work with a copy, copy "
                  "the folder to DIR/Orvo-Studio/Emulator in a folder DIR of your own and start "
                  "the emulator with XDG_CONFIG_HOME=DIR. Or ask " +
                  name + " to let you write to it.\n(Permission denied)");
}

} // namespace
