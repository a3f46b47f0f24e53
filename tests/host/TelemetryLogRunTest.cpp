#include "FirmwareRunFixture.h"

#include "gui/Keys.h"

#include <QDir>
#include <QStringList>

// The running program logs its model's telemetry while the timers run.
TEST_F(FirmwareRunTest, TimersStartedOnTheHomeScreenWriteATelemetryLog)
{
    startToHomeScreen();
    const QDir day(QString::fromStdString(dataFile("Log/20120301")));
    tap(KEY_4); // timers and logging on
    ASSERT_TRUE(waitFor([&] { return !day.entryList(QDir::Files).isEmpty(); }, EndTimeoutMs));
    QTest::qWait(300);
    tap(KEY_4); // off: the log is closed
    QTest::qWait(300);

    const QStringList logs = day.entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray text = fileBytes(day.filePath(logs.front()));
    EXPECT_TRUE(text.startsWith("# Trainer\n000000000;1234557890;0;Tx; \n")) << text.constData();

    tap(KEY_POWER);
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
}
