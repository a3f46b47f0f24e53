// One working folder, one emulator: the program itself holds the folder, a
// second start on it is refused and names the program, whatever path leads
// to the folder and whatever the rights on the folder above, and once the
// program has been killed a start takes the folder over. A relative
// XDG_CONFIG_HOME counts from where the program started.
#include "HostTestSupport.h"

#include "host/MainWindow.h"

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

#include <filesystem>
#include <memory>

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

} // namespace
