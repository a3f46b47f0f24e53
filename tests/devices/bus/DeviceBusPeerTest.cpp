// The link driver against a device on a pseudo-terminal.
#include "LinkFixture.h"

#include "platform/Checksum.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = PtyPeer::Bytes;

constexpr uint32_t DeviceId = 0x12345678;
// The bus carries a device ID low byte first.
const Bytes deviceIdBytes = {0x78, 0x56, 0x34, 0x12};

// The device-information answer of the test device to a request.
Bytes identity(uint8_t sequence)
{
    // The body length 23 is 4 ID bytes, 4 version bytes, 12 name bytes and 3 closing bytes. With
    // its three leading bytes the packet has 26 bytes, and 31 once framed.
    Bytes answer = {sequence, '@', 23};
    answer.insert(answer.end(), deviceIdBytes.begin(), deviceIdBytes.end());
    answer.insert(answer.end(), {0x01, 0x02, 0x01, 0x00});
    const char name[12] = "Peer RX";
    answer.insert(answer.end(), name, name + 12);
    answer.insert(answer.end(), {3, 2, 0});
    return answer;
}

class DeviceBusPeerTest : public LinkFixture
{
protected:
    // Runs ticks until a frame carries a request of this type; its packet.
    Bytes runUntilRequest(uint8_t type, int limit = 100, int elapsedMs = 20)
    {
        // Frames without the wanted request are dropped, so a test cannot look at them afterwards.
        // An empty result means that the limit ran out, which callers check before they index the
        // packet.
        for (int i = 0; i < limit; ++i) {
            for (const PtyPeer::Frame& frame : run(1, elapsedMs)) {
                if (frame.request.size() > 1 && frame.request[1] == type) {
                    return frame.request;
                }
            }
        }
        return {};
    }

    // Brings the test device to the active state through discovery and
    // its first probe.
    void discoverDevice()
    {
        // The ASSERT macros return without a value, so this helper has to stay void.
        const Bytes discovery = runUntilRequest('@');
        ASSERT_FALSE(discovery.empty());
        peer.answer(identity(discovery[0]));
        const Bytes probe = runUntilRequest('P', 100);
        ASSERT_FALSE(probe.empty());
        // Behind sequence, type and length the probe holds the device ID and one zero byte.
        EXPECT_EQ(Bytes(probe.begin() + 3, probe.end()), (Bytes{0x78, 0x56, 0x34, 0x12, 0}));
        // The probe is answered with the same '@' packet as the discovery. Only the sequence byte
        // differs, and it ties the answer to the probe.
        peer.answer(identity(probe[0]));
        run(2);
        ASSERT_EQ(deviceRegistry().deviceState(DeviceId), DEV_ACTIVE);
    }
};

TEST_F(DeviceBusPeerTest, OneChannelFrameEveryTickWithoutController)
{
    startOnPeer();
    const std::vector<PtyPeer::Frame> first = run(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind(), 0x03); // discovery goes first
    // The sequence is compared with itself, since only the type and the empty body matter here.
    EXPECT_EQ(first[0].request, (Bytes{first[0].request[0], '@', 0}));

    deviceRegistry().setDiscoveryEnabled(false);
    const std::vector<PtyPeer::Frame> frames = run(8);
    ASSERT_EQ(frames.size(), 8u);
    const Bytes plain = {0x3E, 0x01, 0x0C, 0x00, 0x31, 0x04, 0xE0, 0x2E, 0xE0, 0x2E, 0x27, 0xE1};
    // Only the last frame is compared, which leaves the earlier ones free to carry a request that
    // was still waiting when discovery was turned off.
    EXPECT_EQ(frames.back().bytes, plain);
    EXPECT_EQ(peer.crcErrors(), 0);
}

TEST_F(DeviceBusPeerTest, ControllerAxesTravelInTheChannelFrame)
{
    FakeController::reset({{"Pad", "guid-1"}}, {-32768, 32767, 0, -9, 16384, 0});
    setGameControllerFactory(FakeController::create);
    startOnPeer();
    deviceRegistry().setDiscoveryEnabled(false);
    const std::vector<PtyPeer::Frame> frames = run(2);
    ASSERT_EQ(frames.size(), 2u);
    const PtyPeer::Frame& frame = frames.back();
    ASSERT_EQ(frame.bytes.size(), 56u);
    EXPECT_TRUE(frame.fullBlock());
    EXPECT_EQ(frame.channel(0), 8000);
    EXPECT_EQ(frame.channel(1), 16000);
    EXPECT_EQ(frame.channel(3), 11999);
    // Half deflection gives half the range: 16384 * 4000 / 32768 = 2000 above the centre of 12000.
    // Channel 23, the last of the block, has no axis and stays at the centre.
    EXPECT_EQ(frame.channel(4), 14000);
    EXPECT_EQ(frame.channel(23), 12000);
}

TEST_F(DeviceBusPeerTest, AnsweringDeviceIsDiscoveredProbedAndActive)
{
    startOnPeer();
    discoverDevice();
    const DeviceInfo* device = deviceRegistry().findDevice(DeviceId);
    EXPECT_STREQ(device->name, "Peer RX");
    EXPECT_EQ(+device->hwVersion, 0x0201);
    EXPECT_EQ(+device->fwMajor, 2);
    // With a real device active, discovery stops.
    for (const PtyPeer::Frame& frame : run(10)) {
        EXPECT_TRUE(frame.request.empty() || frame.request[1] != '@');
    }
}

TEST_F(DeviceBusPeerTest, CorruptedAnswerIsLoggedAndIgnored)
{
    startOnPeer();
    const Bytes discovery = runUntilRequest('@');
    ASSERT_FALSE(discovery.empty());
    LogCapture log;
    peer.answer(identity(discovery[0]), true);
    run(2);
    // 0x1F is 31, the length of the framed identity, so the logged bytes are the start of the
    // damaged frame.
    EXPECT_EQ(log.count("CRC Error: 3B 01 1F "), 1);
    EXPECT_EQ(deviceRegistry().findDevice(DeviceId), nullptr);
}

TEST_F(DeviceBusPeerTest, AnswerSplitOverTwoTicksIsDecodedOnceComplete)
{
    startOnPeer();
    const Bytes discovery = runUntilRequest('@');
    ASSERT_FALSE(discovery.empty());
    Bytes frame = {0x3B, 0x01, 31};
    const Bytes packet = identity(discovery[0]);
    frame.insert(frame.end(), packet.begin(), packet.end());
    const uint16_t crc = crc16Update(frame.data(), frame.size(), 0);
    frame.insert(frame.end(), {uint8_t(crc), uint8_t(crc >> 8)});
    // The first 10 bytes hold the header, the three leading packet bytes and the whole device ID.
    // Even so, no device may appear before the CRC has arrived.
    peer.writeRaw(Bytes(frame.begin(), frame.begin() + 10));
    run(1);
    EXPECT_EQ(deviceRegistry().findDevice(DeviceId), nullptr);
    peer.writeRaw(Bytes(frame.begin() + 10, frame.end()));
    run(1);
    EXPECT_NE(deviceRegistry().findDevice(DeviceId), nullptr);
}

TEST_F(DeviceBusPeerTest, UnansweredRequestsAreRetriedInTurnWithinTheRing)
{
    startOnPeer();
    run(1);
    // Empties the ring after the first tick, which had queued a discovery. All nine slots are then
    // free for the reads below, and the tenth read must be refused.
    deviceRegistry().reset(false);
    deviceRegistry().setDiscoveryEnabled(false);
    const uint8_t entry[] = {0x10, 0x00, 0x01};
    for (uint32_t n = 0; n < 9; ++n) {
        ASSERT_TRUE(deviceRegistry().queueRead(entry, sizeof entry, DeviceId + n, 3)) << n;
    }
    EXPECT_FALSE(deviceRegistry().queueRead(entry, sizeof entry, DeviceId + 9, 3));

    std::vector<int> sends(9, 0);
    uint8_t last = 0xFF;
    // Nine requests with three attempts each need 27 ticks, so 30 leave room to notice a surplus
    // send.
    for (const PtyPeer::Frame& frame : run(30)) {
        if (frame.request.size() < 7) {
            continue;
        }
        // Byte 3 is the low byte of the device ID. The IDs end in 0x78 to 0x80, so subtracting
        // 0x78 gives the request's number from 0 to 8. The check below keeps it inside the sends
        // vector.
        const uint8_t n = static_cast<uint8_t>(frame.request[3] - 0x78);
        ASSERT_LT(n, 9);
        EXPECT_NE(n, last); // in turn, never twice in a row
        last = n;
        ++sends[n];
    }
    EXPECT_EQ(sends, std::vector<int>(9, 3));
}

TEST_F(DeviceBusPeerTest, SilentDeviceTimesOutAfterFifteenProbes)
{
    startOnPeer();
    discoverDevice();
    LogCapture log;
    int probes = 0;
    // Counting starts after discovery, so the probe answered there is not included. The limit of
    // 200 ticks only stops the loop if the disconnect message never comes.
    for (int tick = 0; tick < 200 && log.count("Device disconnected: ") == 0; ++tick) {
        for (const PtyPeer::Frame& frame : run(1, 100)) {
            probes += frame.request.size() > 1 && frame.request[1] == 'P' ? 1 : 0;
        }
    }
    EXPECT_EQ(probes, 15);
    EXPECT_EQ(log.count("Device disconnected: 12345678"), 1);
    // A device that timed out keeps its registry record and only changes state.
    EXPECT_EQ(deviceRegistry().deviceState(DeviceId), DEV_SILENT);
}

TEST_F(DeviceBusPeerTest, RequestAnsweredBySimulatedDeviceWritesNoFrame)
{
    startOnPeer();
    run(1);
    deviceRegistry().reset(false);
    deviceRegistry().setDiscoveryEnabled(false);
    const uint8_t entry[] = {0x10, 0x00, 0x01};
    ASSERT_TRUE(deviceRegistry().queueRead(entry, sizeof entry, SimulatedReceiverId, 3));
    // A tick whose request is answered inside the program writes nothing at all, not even the
    // channel frame. The next tick sends channels again.
    EXPECT_TRUE(run(1).empty());
    EXPECT_EQ(run(1).size(), 1u);
}

TEST_F(DeviceBusPeerTest, TelemetryFromTheDeviceLandsInTheTelemetrySlot)
{
    startOnPeer();
    run(1);
    // This packet answers no request and carries sequence 0. The registry hands out only the body,
    // without the three leading bytes.
    peer.answer({0, 'j', 3, 0xA1, 0xA2, 0xA3});
    run(1);
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 0;
    ASSERT_TRUE(deviceRegistry().takeTelemetryPacket(data, &length, &status));
    EXPECT_EQ(Bytes(data, data + length), (Bytes{0xA1, 0xA2, 0xA3}));
}

} // namespace
