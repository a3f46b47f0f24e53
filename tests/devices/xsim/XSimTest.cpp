/*
 * Tests the X-Plane link over real loopback UDP, with a plain socket in the simulator's place. The
 * fixture binds that socket, then builds a link aimed at its port; the tests move the link's time
 * forward through tick() and check the datagrams, the log and the connection state that follow.
 * Link time is just the number given to tick(), while waiting for datagrams takes real time.
 */
#include "devices/xsim/XSim.h"

#include "support/LogCapture.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

// A record of a DATA0 datagram as the simulator reads it.
struct Record
{
    int32_t index = 0;
    float values[8] = {};
};

std::vector<Record> parseDatagram(const QByteArray& datagram)
{
    std::vector<Record> records;
    // A wrong header or an incomplete record gives an empty list, so a caller's check of the
    // record count fails.
    if (!datagram.startsWith("DATA0") || (datagram.size() - 5) % XSim::RecordSize != 0) {
        return records;
    }
    for (qsizetype offset = 5; offset < datagram.size(); offset += XSim::RecordSize) {
        Record record;
        // Records start at offset 5, which is not aligned for these types, so the fields are
        // copied out instead of read through a cast pointer.
        std::memcpy(&record.index, datagram.constData() + offset, 4);
        std::memcpy(record.values, datagram.constData() + offset + 4, 32);
        records.push_back(record);
    }
    return records;
}

// A free UDP port on the loopback address.
uint16_t freePort()
{
    // The socket closes on return, which frees the port for the link to bind.
    QUdpSocket probe;
    probe.bind(loopback, 0);
    return probe.localPort();
}

// Plays the simulator on 127.0.0.1: receives the link's datagrams.
class XSimTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(simulator.bind(loopback, 0)); }

    XSim makeLink(bool enabled)
    {
        // The simulator must be bound by now, or its local port would still be 0.
        return XSim(QStringLiteral("127.0.0.1"), receivePort, simulator.localPort(), enabled);
    }

    std::vector<Record> received()
    {
        std::vector<Record> records;
        // Ends after 50 ms without a new datagram, so a test that expects silence waits that long.
        while (simulator.waitForReadyRead(50) || simulator.hasPendingDatagrams()) {
            while (simulator.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = simulator.receiveDatagram();
                EXPECT_EQ(datagram.data().size(), XSim::PacketSize);
                for (const Record& record : parseDatagram(datagram.data())) {
                    records.push_back(record);
                }
            }
        }
        return records;
    }

    QUdpSocket simulator;
    uint16_t receivePort = freePort();
};

TEST_F(XSimTest, SendsSurfacesAndThrottleFromFiftyMillisecondsOn)
{
    XSim link = makeLink(true);
    link.setControls(0.5f, -0.25f, 0.0f, -0.5f);
    // 20 + 20 = 40 ms stays below the 50 ms limit; the third tick reaches 60 and sends.
    link.tick(20);
    link.tick(20);
    EXPECT_TRUE(received().empty());
    link.tick(20);
    const std::vector<Record> records = received();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].index, XSim::SurfacesIndex);
    // The first two controls swap places: -0.25 comes before 0.5. The negative throttle, -0.5, is
    // expected as 0 in the engine record.
    const float surfaces[8] = {-0.25f, 0.5f, 0.0f, -999.0f, 0.0f, -999.0f, -999.0f, -999.0f};
    const float engines[8] = {0.0f, 0.0f, 0.0f, 0.0f, -999.0f, -999.0f, -999.0f, -999.0f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(records[0].values[i], surfaces[i]) << i;
        EXPECT_EQ(records[1].values[i], engines[i]) << i;
    }
    EXPECT_EQ(records[1].index, XSim::ThrottleIndex);

    link.setControls(0, 0, 0, 0.75f);
    link.tick(20);
    const std::vector<Record> next = received();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[1].values[3], 0.75f);
}

TEST_F(XSimTest, DisabledLinkSendsNothingAndOpensNoSocket)
{
    XSim link = makeLink(false);
    for (int i = 0; i < 10; ++i) {
        link.tick(20);
    }
    EXPECT_FALSE(link.hasSockets());
    EXPECT_TRUE(received().empty());
}

TEST_F(XSimTest, OnlyTheSimulatorsDatagramsKeepTheLinkConnected)
{
    LogCapture log;
    XSim link = makeLink(true);
    link.tick(1);
    EXPECT_EQ(log.count("Please start X-Plane 10 manually, and make sure it is setup to output "
                        "its data to host 127.0.0.1 UDP port "),
              1);
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    stranger.writeDatagram(QByteArray("DATA0") + QByteArray(37, 0), loopback, receivePort);
    stranger.waitForBytesWritten(100);
    link.tick(1);
    EXPECT_FALSE(link.isConnected());

    simulator.writeDatagram(QByteArray("DATA0") + QByteArray(37, 0), loopback, receivePort);
    simulator.waitForBytesWritten(100);
    for (int i = 0; i < 20 && !link.isConnected(); ++i) {
        link.tick(1);
    }
    EXPECT_TRUE(link.isConnected());
    // Both datagrams carry 37 bytes after the header, one more than a record, yet one message is
    // expected. The simulator's still connects the link despite its length.
    EXPECT_EQ(log.count("incorrect length of UDP packet: "), 1);
    link.tick(8000);
    EXPECT_FALSE(link.isConnected());
}

TEST(XSimParseTest, RecordsAreLengthTested)
{
    XSim link(QStringLiteral("127.0.0.1"), 1, 1, false);
    // 72 bytes make two records of 36; below, 37 bytes fail on length and XXXX on the header
    // alone.
    EXPECT_EQ(link.parseData(QByteArray("DATA*") + QByteArray(72, 0)), 2);
    EXPECT_EQ(link.parseData(QByteArray("DATA*") + QByteArray(37, 0)), -1);
    EXPECT_EQ(link.parseData(QByteArray("XXXX*") + QByteArray(36, 0)), -1);
}

} // namespace
