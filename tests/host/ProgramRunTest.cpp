#include "support/TempWorkDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>

namespace {

constexpr int FinishTimeoutMs = 60000;

using ProgramRunTest = TempWorkDir;

// The program itself, offscreen, in a fresh data folder: it boots through
// the start question, which no one answers, so the countdown switches the
// transmitter off and the program ends on its own without saving.
TEST_F(ProgramRunTest, FreshFolderUnansweredStartQuestionEndsTheProgramWithoutSaving)
{
    const QString home = QString::fromStdString(workDir());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_RUNTIME_DIR", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(RCE_EMULATOR_PATH, {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(FinishTimeoutMs)) << "still running";
    const QByteArray output = program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

    const QString data = home + "/config/Orvo-Studio/Emulator";
    EXPECT_TRUE(QFile::exists(data + "/Config.jsn"));
    EXPECT_TRUE(QDir(data + "/Model").exists());
    // The start question read the settings; nothing was saved.
    EXPECT_TRUE(output.contains("Opened file (read): ./Config.jsn"));
    EXPECT_FALSE(output.contains("Opened file (write): ./Config.jsn"));
    EXPECT_FALSE(QFile::exists(data + "/.MCU_ID"));
}

} // namespace
