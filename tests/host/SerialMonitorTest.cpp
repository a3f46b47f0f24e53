#include "DeviceBusHostTest.h"

#include "devices/bus/SerialParameters.h"
#include "host/SerialComboBox.h"
#include "host/SerialMonitor.h"
#include "platform/HostBridge.h"
#include "support/PtyPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// The status-bar widgets against a link driver whose port is one end of a
// pseudo-terminal pair.
class SerialMonitorTest : public DeviceBusHostTest
{
protected:
    void SetUp() override
    {
        DeviceBusHostTest::SetUp();
        ASSERT_TRUE(peer_.isOpen());
        ptyName_ = QString::fromStdString(peer_.portName());
    }

    void startLink()
    {
        link = std::make_unique<DeviceSimulate>();
        link->settings()->setPortName(ptyName_);
        link->tick(20);
    }

    QString ptyName_;

private:
    PtyPeer peer_;
};

TEST_F(SerialMonitorTest, WithoutTheBusOnlyNoneIsOffered)
{
    SerialMonitor monitor;
    EXPECT_EQ(monitor.comboBox()->count(), 1);
    EXPECT_EQ(monitor.comboBox()->itemText(0), "None");
    monitor.refresh();
    EXPECT_FALSE(monitor.showsOpenPort());
}

TEST_F(SerialMonitorTest, OpenPortIsShownAndNoneClosesIt)
{
    startLink();
    SerialMonitor monitor;
    monitor.refresh();
    EXPECT_TRUE(monitor.showsOpenPort());
    EXPECT_EQ(monitor.comboBox()->currentText(), ptyName_);

    monitor.comboBox()->setCurrentIndex(0);
    monitor.comboBox()->setSerialPort();
    link->tick(20);
    monitor.refresh();
    EXPECT_FALSE(monitor.showsOpenPort());
    EXPECT_EQ(monitor.comboBox()->currentIndex(), 0);
    EXPECT_FALSE(SerialLink::status().portOpen);
}

TEST_F(SerialMonitorTest, ChoosingTheListedPortAgainChangesNothing)
{
    startLink();
    SerialComboBox combo;
    const int index = combo.findData(ptyName_);
    ASSERT_GT(index, 0);
    EXPECT_EQ(combo.currentIndex(), index);
    combo.setSerialPort();
    link->tick(20);
    EXPECT_TRUE(link->settings()->portOpen());
}

TEST_F(SerialMonitorTest, MonitorFollowsTheDriversEnd)
{
    startLink();
    SerialMonitor monitor;
    monitor.refresh();
    link.reset(); // the firmware thread ends
    monitor.refresh();
    EXPECT_FALSE(monitor.showsOpenPort());
    monitor.comboBox()->fillPortsInfo();
    EXPECT_EQ(monitor.comboBox()->count(), 1);
}

// Counts the calls the firmware's wakes queue, as the window takes them.
class WakeCounter : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void firmwareChanged()
    {
        WindowWake::take();
        ++calls;
    }
};

// The link's driver and port wake the idle window; wakes made before the
// window took the last one queue no second call, and none reach a receiver
// that was removed.
TEST_F(SerialMonitorTest, LinkChangesWakeTheWindowOnce)
{
    WakeCounter window;
    WindowWake::setReceiver(&window);
    startLink(); // the driver starts, names its port and opens it
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, 1);
    link->settings()->setPortName(QString());
    link->tick(20);
    EXPECT_FALSE(SerialLink::status().portOpen);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, 2);
    link->tick(20); // nothing changed
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, 2);
    WindowWake::setReceiver(nullptr);
    link.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, 2);
}

// Counts the paint events and layout requests of the widgets it watches.
class RepaintCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest)
            ++events;
        return QObject::eventFilter(watched, event);
    }
    int events = 0;
};

// While nothing changed the monitor leaves
// its widgets alone, open or closed.
TEST_F(SerialMonitorTest, UnchangedStateRepaintsNothing)
{
    startLink();
    SerialMonitor monitor;
    monitor.show();
    for (const bool open : {true, false}) {
        if (!open) {
            link->settings()->setPortName(QString());
            link->tick(20);
        }
        monitor.refresh();
        ASSERT_EQ(monitor.showsOpenPort(), open);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        RepaintCounter counter;
        for (QObject* watched : monitor.findChildren<QWidget*>())
            watched->installEventFilter(&counter);
        monitor.installEventFilter(&counter);
        for (int i = 0; i < 5; ++i) {
            monitor.refresh();
            QApplication::processEvents();
        }
        EXPECT_EQ(counter.events, 0) << (open ? "open" : "closed");
    }
}

TEST_F(SerialMonitorTest, LooksLikeAStatusBarEntry)
{
    startLink();
    SerialMonitor monitor;
    monitor.refresh();
    monitor.resize(monitor.sizeHint());
    const QImage open = monitor.grab().toImage();
    EXPECT_FALSE(open.isNull());
    link->settings()->setPortName(QString());
    link->tick(20);
    monitor.refresh();
    const QImage closed = monitor.grab().toImage();
    EXPECT_NE(open, closed);
    if (const char* keep = std::getenv("RCE_KEEP_PICTURES")) {
        open.scaled(open.size() * 3).save(QString(keep) + "/monitor-open.png");
        closed.scaled(closed.size() * 3).save(QString(keep) + "/monitor-closed.png");
    }
}

} // namespace

#include "SerialMonitorTest.moc"
