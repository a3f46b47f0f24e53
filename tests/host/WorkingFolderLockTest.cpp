// One working folder, one emulator: the program itself holds the folder, a
// second start on it is refused and names the program, and once the program
// has been killed, its lock left behind, a start takes the folder over.
#include "HostTestSupport.h"

#include "host/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <memory>

namespace {

constexpr int StartTimeoutMs = 60000;

class WorkingFolderLockTest : public HostTest
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        HostTest::TearDown();
    }

    // The program on this test's XDG_CONFIG_HOME, offscreen; it waits at its
    // start question.
    void startProgram()
    {
        const QString home = QString::fromStdString(workDir());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_RUNTIME_DIR", home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(RCE_EMULATOR_PATH, {});
        ASSERT_TRUE(program.waitForStarted());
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

    QString lockFile() const { return QString::fromStdString(dataFolder() + ".lock"); }

    QProcess program;
};

TEST_F(WorkingFolderLockTest, ASecondStartIsRefusedUntilTheHolderIsGone)
{
    startProgram();
    QByteArray output;
    ASSERT_TRUE(waitFor(
        [&] {
            output += program.readAll();
            return output.contains("Opened file (read): ./Config.jsn");
        },
        StartTimeoutMs))
        << "the program reads its settings: " << output.toStdString();
    ASSERT_TRUE(QFile::exists(lockFile()));

    QStringList messages;
    std::unique_ptr<MainWindow> second = openWindow(&messages);
    EXPECT_TRUE(second->startFailed());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Another emulator is using the working folder"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString("process %1 (rc-emulator)").arg(program.processId())))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(lockFile())) << messages[0].toStdString();
    second.reset();
    EXPECT_EQ(program.state(), QProcess::Running);

    program.kill(); // as a crash leaves it: the lock file stays
    ASSERT_TRUE(program.waitForFinished());
    ASSERT_TRUE(QFile::exists(lockFile()));
    messages.clear();
    std::unique_ptr<MainWindow> next = openWindow(&messages);
    EXPECT_FALSE(next->startFailed());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    next.reset();
    EXPECT_FALSE(QFile::exists(lockFile())) << "released when the window goes";
}

} // namespace
