#include "FirmwareRunFixture.h"

#include "gui/Keys.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// The running program logs its model's telemetry while the timers run.
TEST_F(FirmwareRunTest, TimersStartedOnTheHomeScreenWriteATelemetryLog)
{
    startToHomeScreen();
    const QDir day(QString::fromStdString(dataFile("Log/20120301")));
    tap(KEY_4); // timers and logging on
    ASSERT_TRUE(waitFor([&] { return !day.entryList(QDir::Files).isEmpty(); }, EndTimeoutMs));
    tap(KEY_4); // off: the log is closed
    const QString log = day.filePath(day.entryList(QDir::Files).front());
    const QByteArray start = "# Trainer\n000000000;1234557890;0;Tx; \n";
    ASSERT_TRUE(waitFor([&] { return fileBytes(log).startsWith(start); }, EndTimeoutMs))
        << fileBytes(log).constData();

    tap(KEY_POWER);
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_EQ(day.entryList(QDir::Files), QStringList({QFileInfo(log).fileName()}));
    EXPECT_TRUE(fileBytes(log).startsWith(start));
}
