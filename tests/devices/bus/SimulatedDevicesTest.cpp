/*
 * Exercises the devices that answer requests inside the program, without any port or link driver.
 * Each request is queued in a registry owned by the test, taken out again with nextPacket and
 * offered to SimulatedDevices, which puts its answer back into the same registry. Tests then read
 * the device record or fetch the kept answer. File transfers run over several such rounds, where
 * acknowledging one block brings the next, so the devices object carries state from one offer to
 * another.
 */
#include "devices/bus/SimulatedDevices.h"

#include "devices/registry/DeviceRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class SimulatedDevicesTest : public ::testing::Test
{
protected:
    // With discovery on, nextPacket could return a discovery request in place of the one just
    // queued.
    void SetUp() override { registry.setDiscoveryEnabled(false); }

    // Queues the request as the registry would and offers it to the
    // simulated devices the way the link driver does.
    bool offer(const Bytes& request)
    {
        // False can mean that the registry refused the packet or that no simulated device answered
        // it. One attempt is enough, as each request is offered once.
        if (!registry.queuePacket(request.data(), static_cast<uint8_t>(request.size()), 1)) {
            return false;
        }
        uint8_t length = 0;
        const uint8_t* packet = registry.nextPacket(&length);
        return packet && devices.answer(packet, length, registry);
    }

    static Bytes addressed(uint8_t type, uint32_t id, const Bytes& body = {})
    {
        Bytes packet = {0x20,
                        type,
                        static_cast<uint8_t>(4 + body.size()),
                        uint8_t(id),
                        uint8_t(id >> 8),
                        uint8_t(id >> 16),
                        uint8_t(id >> 24)};
        packet.insert(packet.end(), body.begin(), body.end());
        return packet;
    }

    // The answer kept for (type, id), its body from byte 3 (id 0).
    Bytes take(uint8_t type)
    {
        uint8_t data[RequestSlot::PacketSize];
        uint8_t length = 0;
        uint8_t status = 0;
        // The one-byte marker stands for no answer at all. Being no longer than one byte, it also
        // ends the transfer loops below if an answer is missing.
        return registry.takeAnswer(type, 0, data, &length, &status) ? Bytes(data, data + length)
                                                                    : Bytes{0xEE};
    }

    DeviceRegistry registry;
    SimulatedDevices devices;
};

TEST_F(SimulatedDevicesTest, SatelliteProbeMakesItActiveWithFourPlaceholders)
{
    registry.addDevice(SimulatedSatelliteId);
    ASSERT_TRUE(offer(addressed('P', SimulatedSatelliteId, {0})));
    const DeviceInfo* device = registry.findDevice(SimulatedSatelliteId);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(+device->state, DEV_ACTIVE);
    EXPECT_EQ(+device->hwVersion, 0x0675);
    EXPECT_EQ(+device->fwMajor, 0);
    EXPECT_EQ(+device->fwMinor, 0);
    EXPECT_STREQ(device->name, "VOLM TQ");
    // The satellite itself and the four placeholders that its probe adds.
    EXPECT_EQ(registry.devices().count(), 5);
}

TEST_F(SimulatedDevicesTest, ReceiverProbesGiveTheirIdentities)
{
    registry.addDevice(SimulatedReceiverId);
    registry.addDevice(SimulatedSecondReceiverId);
    ASSERT_TRUE(offer(addressed('P', SimulatedReceiverId, {0})));
    ASSERT_TRUE(offer(addressed('P', SimulatedSecondReceiverId, {0})));
    const DeviceInfo* receiver = registry.findDevice(SimulatedReceiverId);
    EXPECT_EQ(+receiver->fwMajor, 1);
    EXPECT_EQ(+receiver->fwMinor, 1);
    EXPECT_EQ(+receiver->features, 5);
    EXPECT_STREQ(receiver->name, "P6 TQ");
    const DeviceInfo* second = registry.findDevice(SimulatedSecondReceiverId);
    EXPECT_EQ(+second->state, DEV_ACTIVE);
    EXPECT_EQ(+second->features, 0);
    EXPECT_STREQ(second->name, "ZUL3");
}

TEST_F(SimulatedDevicesTest, OfflineDeviceProbeNeedsARecord)
{
    // An ID without a record gets no answer. Once a record exists, the same probe succeeds and
    // makes the device active, while another unknown ID is still refused.
    EXPECT_FALSE(offer(addressed('P', 0x1234, {0})));
    registry.addDevice(0x1234, 0, 0x0101, 0, 0, 3, 0, "Offline", 2, 1, 0);
    EXPECT_TRUE(offer(addressed('P', 0x1234, {0})));
    EXPECT_EQ(registry.deviceState(0x1234), DEV_ACTIVE);
    EXPECT_FALSE(offer(addressed('P', 0x12345678, {0})));
}

TEST_F(SimulatedDevicesTest, ParameterReadIsAnsweredWithZeros)
{
    ASSERT_TRUE(offer(addressed('W', SimulatedReceiverId, {0x10, 0x00, 0x02, 0x20, 0x00, 0x01})));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    // Starts at a value other than the expected 0, so the check proves that the call wrote it.
    uint8_t status = 9;
    ASSERT_TRUE(registry.takeAnswer('W', SimulatedReceiverId, data, &length, &status));
    EXPECT_EQ(status, 0);
    // Each three-byte entry ends in a count and is repeated in the answer, followed by that many
    // zeros: 3 + 2 for the first and 3 + 1 for the second, 9 bytes in all.
    EXPECT_EQ(Bytes(data, data + length),
              (Bytes{0x10, 0x00, 0x02, 0x00, 0x00, 0x20, 0x00, 0x01, 0x00}));
}

TEST_F(SimulatedDevicesTest, ReadAnswerNeverExceedsOnePacket)
{
    // Each entry asks for 16 bytes and needs 19 in the answer. Two would take 38, so the second is
    // left out whole and not cut short.
    ASSERT_TRUE(offer(addressed('W', 0x10, {0x10, 0x00, 0x10, 0x20, 0x00, 0x10})));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 0;
    ASSERT_TRUE(registry.takeAnswer('W', 0x10, data, &length, &status));
    EXPECT_EQ(length, 3 + 16); // the second entry would not fit
}

TEST_F(SimulatedDevicesTest, WritesAreEchoedOnlyWhenAnAnswerIsExpected)
{
    // The first body byte says whether an answer is wanted: 0 gets none, 2 gets the entry echoed.
    // That byte is not part of the echo.
    EXPECT_FALSE(offer(addressed('T', SimulatedReceiverId, {0, 0x10, 0x00, 0x01, 0x05})));
    ASSERT_TRUE(offer(addressed('T', SimulatedReceiverId, {2, 0x10, 0x00, 0x01, 0x05})));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 9;
    ASSERT_TRUE(registry.takeAnswer('T', SimulatedReceiverId, data, &length, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Bytes(data, data + length), (Bytes{0x10, 0x00, 0x01, 0x05}));
}

TEST_F(SimulatedDevicesTest, ListingGivesTheThreeFilesThenTheEnd)
{
    ASSERT_TRUE(offer(addressed('a', SimulatedReceiverId, {'/', 0})));
    std::vector<std::string> names;
    Bytes entry = take('d');
    while (entry.size() > 1) {
        names.emplace_back(reinterpret_cast<const char*>(entry.data() + 5));
        // Byte 0 of an entry is its block number. Sending it back in an 'e' request makes the next
        // entry available, and a packet with nothing behind the number ends the list.
        ASSERT_TRUE(offer({0x21, 'e', 1, entry[0]}));
        entry = take('d');
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Filename1.txt", "File2.bin", "SampleFile.bin"}));
    EXPECT_EQ(devices.fileMode(), SimulatedDevices::FileIdle);
}

TEST_F(SimulatedDevicesTest, DownloadDeliversTwoHundredBlocksOfA)
{
    ASSERT_TRUE(offer(addressed('b', SimulatedReceiverId, {'x', 0})));
    std::string content;
    Bytes block = take('d');
    while (block.size() > 1) {
        // The leading block number is not content. The joined text is compared, so a lost or
        // repeated block shows up as a wrong length.
        content.append(block.begin() + 1, block.end());
        ASSERT_TRUE(offer({0x22, 'e', 1, block[0]}));
        block = take('d');
    }
    EXPECT_EQ(content, std::string(4000, 'A'));
}

TEST_F(SimulatedDevicesTest, UploadBlocksAreAcknowledgedUntilTheRegistryIsReset)
{
    ASSERT_TRUE(offer(addressed('c', SimulatedReceiverId, {'x', 0})));
    EXPECT_EQ(take('e'), (Bytes{1}));
    ASSERT_TRUE(offer({0x23, 'd', 3, 1, 'h', 'i'}));
    EXPECT_EQ(take('e'), (Bytes{1}));
    // Only the registry is reset and the devices object is not told. It must find out by itself
    // that the transfer is over, refuse the next block and return to idle.
    registry.reset(false); // an aborted transfer
    EXPECT_FALSE(offer({0x24, 'd', 3, 2, 'h', 'i'}));
    EXPECT_EQ(devices.fileMode(), SimulatedDevices::FileIdle);
}

TEST_F(SimulatedDevicesTest, DeleteStatusAndRebootAreEchoed)
{
    ASSERT_TRUE(offer(addressed('h', SimulatedReceiverId, {0})));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 9;
    ASSERT_TRUE(registry.takeAnswer('h', SimulatedReceiverId, data, &length, &status));
    EXPECT_EQ(Bytes(data, data + length), (Bytes{0}));
    EXPECT_TRUE(offer(addressed('X', SimulatedReceiverId)));
    // The reboot request is answered for the first receiver only, so the same request to the
    // second one must be left unanswered.
    EXPECT_FALSE(offer(addressed('X', SimulatedSecondReceiverId)));
}

} // namespace
