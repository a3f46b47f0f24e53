// The link driver's settings, port handling, controller choice and feeds.
#include "LinkFixture.h"

#include "devices/bus/SafeSerialPort.h"
#include "devices/xsim/XSim.h"
#include "model/record/Commands.h"
#include "model/system/Config.h"
#include "model/tick/ModelTick.h"
#include "support/LogCapture.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using DeviceSimulateTest = LinkFixture;

TEST_F(DeviceSimulateTest, FirstStartWritesTheSimulatorDefaultsAndOpensNoPort)
{
    start();
    QSettings settings = store();
    EXPECT_EQ(settings.value("Serial/sim").toBool(), false);
    EXPECT_EQ(settings.value("Serial/simPortRx").toInt(), 49000);
    EXPECT_EQ(settings.value("Serial/simPortTx").toInt(), 49003);
    EXPECT_EQ(settings.value("Serial/simAddr").toString(), "127.0.0.1");
    EXPECT_FALSE(settings.contains("Serial/port"));
    link->tick(20);
    // Without a stored port name a tick leaves the port closed, yet the driver still has its
    // settings.
    EXPECT_FALSE(link->port()->isOpen());
    EXPECT_EQ(link->settings()->simPortTx(), 49003);
}

TEST_F(DeviceSimulateTest, OnlyOneDriverExistsAtATime)
{
    start();
    // A second driver neither replaces the first nor gets settings of its own. It does not take
    // over either when the first one is destroyed, although it is still alive at that point.
    DeviceSimulate second;
    EXPECT_EQ(DeviceSimulate::instance(), link.get());
    EXPECT_EQ(second.settings(), nullptr);
    link.reset();
    EXPECT_EQ(DeviceSimulate::instance(), nullptr);
    EXPECT_FALSE(SerialLink::status().driverExists);
}

TEST_F(DeviceSimulateTest, StoredPortOpensOnTheFirstTickAndNoneClosesIt)
{
    startOnPeer();
    EXPECT_FALSE(SerialLink::status().portOpen);
    // The constructor only reads the stored name. Opening the port is left to the tick, so the
    // status changes here and not in startOnPeer.
    link->tick(20);
    SerialLink::Status status = SerialLink::status();
    EXPECT_TRUE(status.driverExists);
    EXPECT_TRUE(status.portOpen);
    EXPECT_EQ(status.portName, peer.portName());

    // An empty name stands for no port. It is stored as an empty string, and the open port is
    // closed on the next tick.
    SerialLink::choosePort(QString());
    link->tick(20);
    status = SerialLink::status();
    EXPECT_FALSE(status.portOpen);
    EXPECT_TRUE(status.portName.empty());
    EXPECT_EQ(store().value("Serial/port").toString(), "");
}

// The driver reads the chosen name again only after a choice, but follows
// every choice made between two ticks, even one that ends where it began.
TEST_F(DeviceSimulateTest, EveryPortChoiceBetweenTicksIsFollowed)
{
    startOnPeer();
    const QString peerName = QString::fromStdString(peer.portName());
    const struct
    {
        std::vector<QString> choices;
        bool open;
    } cases[] = {
        {{}, true},         {{QString()}, false},          {{}, false},
        {{peerName}, true}, {{QString(), peerName}, true}, {{peerName, QString()}, false},
    };
    // Opens the port before the table starts. Each row then begins in the state the previous row
    // left, so the rows cannot be reordered: the third, which makes no choice, expects closed only
    // because the second closed the port.
    link->tick(20);
    int step = 0;
    for (const auto& c : cases) {
        for (const QString& name : c.choices)
            SerialLink::choosePort(name);
        link->tick(20);
        EXPECT_EQ(link->port()->isOpen(), c.open) << "step " << step;
        EXPECT_EQ(SerialLink::status().portOpen, c.open) << "step " << step;
        ++step;
    }
}

TEST_F(DeviceSimulateTest, MissingPortIsReportedAndForgotten)
{
    start("/dev/rce-no-such-port");
    link->tick(20);
    EXPECT_FALSE(link->port()->isOpen());
    EXPECT_TRUE(link->settings()->errorText().startsWith(
        "Unable to open serial port /dev/rce-no-such-port.\nError: "));
    // A failed open clears the name in the settings object and in the store, so the port is tried
    // once and not again on every tick. The error text remains for the user.
    EXPECT_TRUE(link->settings()->portName().isEmpty());
    EXPECT_EQ(store().value("Serial/port").toString(), "");
    link->tick(20); // no further attempt
    EXPECT_TRUE(link->settings()->portName().isEmpty());
}

TEST_F(DeviceSimulateTest, ControllerWithTheMakersPrefixIsPreferred)
{
    const struct
    {
        QList<GameControllerInfo> attached;
        QString expected;
    } cases[] = {
        {{{"Gamepad", "g1"}, {"ORVO Transmitter", "o1"}}, "o1"},
        {{{"Gamepad", "g1"}, {"Wheel", "w1"}}, "g1"},
    };
    for (const auto& c : cases) {
        FakeController::reset(c.attached);
        setGameControllerFactory(FakeController::create);
        LogCapture log;
        start();
        link->tick(20);
        link->tick(20);
        EXPECT_EQ(FakeController::selected, c.expected);
        EXPECT_EQ(log.count("Set joystick "), 1);
        // Two ticks but one scan: once a controller is selected, the driver stops looking.
        EXPECT_EQ(FakeController::scans, 1);
        // The old driver has to go before the next round, because start constructs the new one
        // before it releases the old, and a second driver stays without settings.
        link.reset();
    }
}

TEST_F(DeviceSimulateTest, WithoutControllerTheScanRunsEveryTick)
{
    setGameControllerFactory(FakeController::create);
    start();
    link->tick(20);
    link->tick(20);
    link->tick(20);
    // The fixture leaves no controller attached, so nothing is ever selected and each of the three
    // ticks scans again.
    EXPECT_EQ(FakeController::scans, 3);
}

TEST_F(DeviceSimulateTest, DriverIsTheModelsDeviceLinkAndCommandWriter)
{
    start();
    ASSERT_NE(commandWriter(), nullptr);
    // Keeps discovery from taking a slot, so the two writes land in slots 1 and 2.
    deviceRegistry().setDiscoveryEnabled(false);
    const uint8_t payload[] = {0x10, 0x00, 0x01, 0x05};
    ASSERT_TRUE(commandWriter()->write(0x12345678, payload, sizeof payload, 15, true));
    const RequestSlot& slot = deviceRegistry().slot(1);
    // A write packet is sequence, type, length, four ID bytes, then at index 7 the byte that says
    // how its answer is treated, and then the payload.
    EXPECT_EQ(slot.packet[1], 'T');
    EXPECT_EQ(slot.packet[7], 1); // the answer is dropped
    EXPECT_EQ(+slot.maxAttempts, 15);
    ASSERT_TRUE(commandWriter()->write(0x12345678, payload, sizeof payload, 1, false));
    EXPECT_EQ(deviceRegistry().slot(2).packet[7], 0); // forced, no answer expected

    modelTickSteps().deviceLink(20); // sends one of them
    // One tick sends one request. The sum is checked so that the test does not depend on which
    // slot goes first.
    EXPECT_EQ(deviceRegistry().slot(1).attempts + deviceRegistry().slot(2).attempts, 1);
    link.reset();
    EXPECT_EQ(commandWriter(), nullptr);
}

// The simulator on 127.0.0.1 receives the model's function outputs.
TEST_F(DeviceSimulateTest, XPlaneGetsTheModelsFunctionOutputs)
{
    QUdpSocket simulator;
    // Port 0 lets the system pick a free port, which is then stored as the driver's target. All
    // settings must be in the store before start creates the driver.
    ASSERT_TRUE(simulator.bind(QHostAddress::LocalHost, 0));
    QSettings settings = store();
    settings.setValue("Serial/sim", true);
    settings.setValue("Serial/simPortTx", simulator.localPort());
    settings.setValue("Serial/simPortRx", 0);
    settings.sync();

    Model& model = appConfig().model;
    model.clearFunctions();
    ASSERT_EQ(model.addFunction(ModelFunction(8)), 0); // aileron 2: stands in for 1
    ASSERT_EQ(model.addFunction(ModelFunction(2)), 0);
    ASSERT_EQ(model.addFunction(ModelFunction(4)), 0);
    // Outputs are divided by 4000, so 2000 becomes 0.5 roll and -1000 becomes -0.25 pitch. The
    // throttle's -4000 would be -1 and is held at 0.
    model.functionRuntime(*model.findFunction(8)).output = 2000;
    model.functionRuntime(*model.findFunction(2)).output = -1000;
    model.functionRuntime(*model.findFunction(4)).output = -4000;

    start();
    for (int i = 0; i < 3; ++i) {
        link->tick(20);
    }
    // The model is shared by the whole program, so the functions are removed before an ASSERT
    // below can leave the test.
    model.clearFunctions();
    ASSERT_TRUE(simulator.waitForReadyRead(500));
    const QNetworkDatagram surfaces = simulator.receiveDatagram();
    ASSERT_EQ(surfaces.data().size(), XSim::PacketSize);
    float values[8];
    // The eight floats start at byte 9, which is not aligned for a float, so they are copied out
    // and not read in place.
    std::memcpy(values, surfaces.data().constData() + 9, sizeof values);
    EXPECT_EQ(values[0], -0.25f); // pitch
    EXPECT_EQ(values[1], 0.5f);   // roll
    EXPECT_EQ(values[2], 0.0f);   // yaw: no rudder function
    // Both datagrams may have arrived during the first wait. Pending data is checked first,
    // because waitForReadyRead waits for a new arrival.
    ASSERT_TRUE(simulator.hasPendingDatagrams() || simulator.waitForReadyRead(500));
    const QNetworkDatagram throttle = simulator.receiveDatagram();
    std::memcpy(values, throttle.data().constData() + 9, sizeof values);
    EXPECT_EQ(values[0], 0.0f); // full back throttle is never negative
}

} // namespace
