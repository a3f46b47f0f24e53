/*
 * Follows requests through the registry's slot ring: a queue call fills a slot, nextPacket() sends
 * it and counts attempts, and handleAnswer() matches the reply, which is then taken, passed on or
 * dropped. Packets start with sequence, type and the count of bytes that follow, and device
 * requests continue with the id, low byte first. Discovery is off by default, so tests see just
 * the packets they queue; tick() drives ageing and, where enabled, housekeeping. Answers with
 * wrong lengths check that reading stays within the received bytes.
 */
#include "devices/registry/DeviceRegistry.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t RealId = 0x12345678;

// Kept at file level because the handler is a plain function with no context to reach the fixture;
// SetUp() clears it between tests.
Bytes poll;

void collectPoll(const uint8_t* data, uint8_t length)
{
    poll.assign(data, data + length);
}

class DeviceRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        poll.clear();
        registry.setPollDataHandler(collectPoll);
        registry.setDiscoveryEnabled(false); // housekeeping only where a test wants it
    }

    // The packet nextPacket() gives now, empty when none.
    Bytes next()
    {
        uint8_t length = 0;
        const uint8_t* packet = registry.nextPacket(&length);
        return packet ? Bytes(packet, packet + length) : Bytes();
    }

    // The payload is one read group: address 0x0010, low byte first, and a count of 2.
    bool read(uint32_t id, uint8_t attempts = 15)
    {
        const uint8_t entry[] = {0x10, 0x00, 0x02};
        return registry.queueRead(entry, sizeof entry, id, attempts);
    }

    // Finds a waiting request by its type byte, so a test does not depend on which slot was used.
    const RequestSlot* pendingSlot(uint8_t type) const
    {
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            if (registry.slot(i).state == SLOT_PENDING && registry.slot(i).packet[1] == type) {
                return &registry.slot(i);
            }
        }
        return nullptr;
    }

    int pendingCount() const
    {
        int n = 0;
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            n += registry.slot(i).state == SLOT_PENDING ? 1 : 0;
        }
        return n;
    }

    DeviceRegistry registry;
};

TEST_F(DeviceRequestsTest, NineRequestsFitTheRingButNotATenth)
{
    // Each request goes to another device, since a second one to the same device would be refused
    // for a different reason. Filling starts behind the cursor, so the first request lands in slot
    // 1 and the slot at the cursor stays free.
    for (uint32_t id = 1; id <= 9; ++id) {
        ASSERT_TRUE(read(0x1000 + id)) << id;
    }
    EXPECT_FALSE(read(0x2000));
    EXPECT_EQ(+registry.slot(0).state, SLOT_FREE); // the slot at the cursor
}

TEST_F(DeviceRequestsTest, ReadPacketCarriesSequenceIdAndPayloadAndIsLogged)
{
    LogCapture log;
    // Uses up sequence number 0, so the packet below carries 1 and the check cannot pass on a
    // zeroed byte.
    registry.nextSequence();
    ASSERT_TRUE(read(RealId));
    const RequestSlot& slot = registry.slot(1);
    const Bytes packet(slot.packet, slot.packet + slot.length);
    // The length byte 7 is four id bytes plus three payload bytes; it does not count the three
    // header bytes.
    EXPECT_EQ(packet, (Bytes{1, 'W', 7, 0x78, 0x56, 0x34, 0x12, 0x10, 0x00, 0x02}));
    EXPECT_EQ(log.lines().back(), "Read packet:  01 57 07 78 56 34 12 10 00 02 ");
}

TEST_F(DeviceRequestsTest, SecondRequestToABusyDeviceIsRefusedUnlessForced)
{
    ASSERT_TRUE(read(RealId));
    EXPECT_FALSE(read(RealId));
    const uint8_t value[] = {1, 0, 1, 5};
    EXPECT_FALSE(registry.queueWrite(value, sizeof value, RealId, 1, 0, false));
    // The last argument forces the write past the pending read; the read itself still waits in its
    // slot.
    EXPECT_TRUE(registry.queueWrite(value, sizeof value, RealId, 1, 0, true));
}

TEST_F(DeviceRequestsTest, WritePayloadLimits)
{
    const uint8_t payload[23] = {};
    // At most 23 bytes may follow the id. A write spends one of them on its mode byte, so 22 is
    // its largest payload: 3 + 4 + 1 + 22 = 30 bytes in all, with 27 in the length byte. Force is
    // set to rule out a refusal for a busy device.
    EXPECT_FALSE(registry.queueWrite(payload, 23, RealId, 1, 2, true));
    EXPECT_FALSE(registry.queueRequest('W', payload, 24, RealId, 1, 0));
    ASSERT_TRUE(registry.queueWrite(payload, 22, RealId, 1, 2, true));
    EXPECT_EQ(+registry.slot(1).length, 30);
    EXPECT_EQ(+registry.slot(1).packet[2], 27);
    EXPECT_EQ(+registry.slot(1).packet[7], 2);
}

TEST_F(DeviceRequestsTest, UnansweredProbeOfAnActiveDeviceIsSentFifteenTimesThenDisconnects)
{
    // One add creates the device as silent; the second, with a hardware version, counts as its
    // answer.
    registry.addDevice(RealId, 0, 1);
    registry.addDevice(RealId, 0, 1); // answered: active
    ASSERT_EQ(registry.deviceState(RealId), DEV_ACTIVE);
    const uint8_t probe[] = {9, 'P', 5, 0x78, 0x56, 0x34, 0x12, 0};
    ASSERT_TRUE(registry.queuePacket(probe, sizeof probe, 15));
    ASSERT_TRUE(read(0x999)); // sent in turn with the probe

    LogCapture log;
    int probes = 0;
    // Two requests of 15 attempts need 30 sends, so 40 rounds leave enough over for both to run
    // out and be freed.
    for (int tick = 0; tick < 40; ++tick) {
        const Bytes packet = next();
        // An empty packet means nothing was due, so that is tested before the type byte is read.
        probes += !packet.empty() && packet[1] == 'P' ? 1 : 0;
    }
    EXPECT_EQ(probes, 15);
    EXPECT_EQ(registry.deviceState(RealId), DEV_SILENT);
    // The disconnect is reported once, although the probe failed fifteen times.
    EXPECT_EQ(log.count("Device disconnected: 12345678"), 1);
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DeviceRequestsTest, RequestWithoutAttemptsIsSentOnceAndFreed)
{
    const uint8_t value[] = {1, 0, 1, 5};
    ASSERT_TRUE(registry.queueWrite(value, sizeof value, RealId, 0, 4, false));
    // Zero attempts means that no answer is awaited: the packet of 3 + 4 + 1 + 4 bytes goes out
    // once and its slot is free at once.
    EXPECT_EQ(next().size(), 12u);
    EXPECT_EQ(+registry.slot(1).state, SLOT_FREE);
    EXPECT_TRUE(next().empty());
}

TEST_F(DeviceRequestsTest, OwnerRequestOutOfAttemptsFailsForItsOwner)
{
    // The last argument is the owner, whose answers are collected with takeAppAnswer().
    ASSERT_TRUE(registry.queueRequest('W', nullptr, 0, RealId, 1, 77));
    EXPECT_FALSE(next().empty());
    // The second call finds the single attempt used up, sends nothing and turns the request into a
    // failure for the owner.
    EXPECT_TRUE(next().empty());
    uint64_t owner = 0;
    uint8_t buffer[RequestSlot::PacketSize];
    // Starts at 9 so that the 0 below must have been written; length 0 is how the owner learns of
    // the failure.
    uint8_t length = 9;
    ASSERT_TRUE(registry.takeAppAnswer(&owner, buffer, &length));
    EXPECT_EQ(owner, 77u);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(registry.takeAppAnswer(&owner, buffer, &length));
}

TEST_F(DeviceRequestsTest, ReadAnswerIsKeptForTheCallerAndAgesAway)
{
    ASSERT_TRUE(read(RealId));
    const Bytes sent = next();
    // The answer has to repeat the sequence number that was sent, so it is taken from the packet
    // and not written as a constant.
    const Bytes answer = {sent[0], 'W', 9, 0x78, 0x56, 0x34, 0x12, 0, 0x10, 0x00, 0x02, 0xAB};
    registry.handleAnswer(answer.data(), static_cast<uint8_t>(answer.size()));
    ASSERT_EQ(+registry.slot(1).state, SLOT_ANSWERED);
    // 250 ticks of 20 ms make 5000 ms, at which the answer is still kept; the next tick goes past
    // the limit and frees the slot, so an answer nobody takes cannot block the ring.
    for (int tick = 0; tick < 250; ++tick) {
        registry.tick(20);
    }
    EXPECT_EQ(+registry.slot(1).state, SLOT_ANSWERED);
    registry.tick(20);
    EXPECT_EQ(+registry.slot(1).state, SLOT_FREE);
}

TEST_F(DeviceRequestsTest, TakeAnswerGivesStatusAndDataOfTheDevice)
{
    ASSERT_TRUE(read(RealId));
    const Bytes sent = next();
    const Bytes answer = {sent[0], 'W', 9, 0x78, 0x56, 0x34, 0x12, 3, 0x10, 0x00, 0x01, 0xAB};
    registry.handleAnswer(answer.data(), static_cast<uint8_t>(answer.size()));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    uint8_t status = 0;
    // Asking for another device must leave the answer in place, as the next call still finds it.
    EXPECT_FALSE(registry.takeAnswer('W', 0x1, data, &length, &status));
    ASSERT_TRUE(registry.takeAnswer('W', RealId, data, &length, &status));
    EXPECT_EQ(status, 3);
    // The status is handed over separately, so the data starts with the group after it; taking the
    // answer also frees the slot.
    EXPECT_EQ(Bytes(data, data + length), (Bytes{0x10, 0x00, 0x01, 0xAB}));
    EXPECT_EQ(+registry.slot(1).state, SLOT_FREE);
}

TEST_F(DeviceRequestsTest, MismatchingOrDroppedWriteAnswersFreeTheSlot)
{
    const uint8_t value[] = {1, 0, 1, 5};
    ASSERT_TRUE(registry.queueWrite(value, sizeof value, RealId, 15, 1, false));
    Bytes sent = next();
    Bytes answer = {sent[0], 'T', 5, 0x78, 0x56, 0x34, 0x12, 0};
    registry.handleAnswer(answer.data(), static_cast<uint8_t>(answer.size()));
    EXPECT_EQ(+registry.slot(1).state, SLOT_FREE); // writeMode 1: answer dropped

    ASSERT_TRUE(registry.queueWrite(value, sizeof value, RealId, 15, 2, false));
    sent = next();
    // The sequence and type match but the lowest id byte differs, so the answer belongs to another
    // device; the request is given up, not kept waiting.
    answer = {sent[0], 'T', 5, 0x11, 0x56, 0x34, 0x12, 0};
    registry.handleAnswer(answer.data(), static_cast<uint8_t>(answer.size()));
    // The ring has moved on by one, so the second write went to slot 2 although slot 1 is free.
    EXPECT_EQ(+registry.slot(2).state, SLOT_FREE); // another device id
}

TEST_F(DeviceRequestsTest, PollAnswerHearsTheDeviceAndFeedsTheModel)
{
    registry.addDevice(RealId, 0, 1);
    registry.addDevice(RealId, 0, 1);
    registry.findDevice(RealId)->silence = 3000;
    const uint8_t request[] = {0x21, ':', 0};
    ASSERT_TRUE(registry.queuePacket(request, 3, 1));
    // The device's id sits in the last four bytes of the poll data; finding it there is what
    // resets the silence from 3000 to 0.
    const uint8_t answer[] = {0x21, ':', 6, 0xA0, 0xA1, 0x78, 0x56, 0x34, 0x12};
    registry.handleAnswer(answer, sizeof answer);
    EXPECT_EQ(+registry.findDevice(RealId)->silence, 0);
    // The handler receives a leading 2 and then the bytes after the header, id included.
    EXPECT_EQ(poll, (Bytes{2, 0xA0, 0xA1, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(+registry.slot(1).state, SLOT_FREE);
}

TEST_F(DeviceRequestsTest, PollAnswerDataNeverPassesTheReceivedBytes)
{
    const uint8_t request[] = {0x22, ':', 0};
    ASSERT_TRUE(registry.queuePacket(request, 3, 1));
    // The length byte says 200 but three bytes follow, so the handler may get those three and no
    // more.
    const uint8_t answer[] = {0x22, ':', 200, 1, 2, 3};
    registry.handleAnswer(answer, sizeof answer);
    EXPECT_EQ(poll, (Bytes{2, 1, 2, 3}));
}

TEST_F(DeviceRequestsTest, DeviceInformationAddsTheDeviceAndItsExtensionPlaceholders)
{
    const uint8_t request[] = {0x30, '@', 0};
    ASSERT_TRUE(registry.queuePacket(request, 3, 2));
    // After the id come hardware version (low byte first), protocol, extension count, a 12-byte
    // name, firmware minor and major, and features: 4 + 2 + 1 + 1 + 12 + 2 + 1 = 23, the length
    // byte.
    const uint8_t answer[] = {0x30, '@', 23, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 7, 3, 'R', 'X',
                              '1',  0,   0,  0,    0,    0,    0,    0,    0,    0, 4, 2,   9};
    registry.handleAnswer(answer, sizeof answer);
    // The device itself plus one placeholder for each of its three extensions, numbered from 1.
    ASSERT_EQ(registry.devices().count(), 4);
    const DeviceInfo* device = registry.findDevice(RealId);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->name, "RX1");
    EXPECT_EQ(+device->hwVersion, 0x0201);
    EXPECT_EQ(+device->protocol, 7);
    EXPECT_EQ(+device->fwMajor, 2);
    EXPECT_EQ(+device->fwMinor, 4);
    EXPECT_EQ(+device->features, 9);
    for (uint8_t k = 1; k <= 3; ++k) {
        const DeviceInfo& placeholder = registry.devices()[k];
        EXPECT_EQ(+placeholder.state, DEV_PLACEHOLDER);
        EXPECT_EQ(+placeholder.parentId, RealId);
        EXPECT_EQ(+placeholder.parentExt, k);
    }
}

TEST_F(DeviceRequestsTest, ShortDeviceInformationReadsOnlyReceivedBytes)
{
    const uint8_t request[] = {0x31, '@', 0};
    ASSERT_TRUE(registry.queuePacket(request, 3, 2));
    // Its length byte claims firmware and features that never arrived.
    const uint8_t answer[] = {0x31, '@', 0, 0x78, 0x56, 0x34, 0x12, 1, 0, 1, 0, 'A', 'B'};
    registry.handleAnswer(answer, sizeof answer);
    const DeviceInfo* device = registry.findDevice(RealId);
    ASSERT_NE(device, nullptr);
    // The bytes stop after two characters of the name and no terminator arrives, so the name has
    // to end where the data does.
    EXPECT_STREQ(device->name, "AB");
}

TEST_F(DeviceRequestsTest, FullDeviceListKeepsTheAddError)
{
    for (uint32_t id = 1; id <= DeviceRegistry::MaxDevices; ++id) {
        registry.addDevice(0x100000 + id);
    }
    const uint8_t request[] = {0x32, '@', 0};
    ASSERT_TRUE(registry.queuePacket(request, 3, 2));
    // The request is valid and answered, so it is the full list that makes the add fail; the
    // reason stays readable through lastAddError().
    const uint8_t answer[] = {0x32, '@', 8, 0x78, 0x56, 0x34, 0x12, 1, 0, 1, 0, 'A', 0};
    registry.handleAnswer(answer, sizeof answer);
    EXPECT_EQ(registry.lastAddError(), DeviceRegistry::AddListFull);
}

TEST_F(DeviceRequestsTest, UnsolicitedTelemetryReplacesUnreadDataAndIsBoundsChecked)
{
    const uint8_t first[] = {0, 'j', 2, 0xA1, 0xA2};
    const uint8_t second[] = {0, 'j', 3, 0xB1, 0xB2, 0xB3};
    const uint8_t overlong[] = {0, 'j', 4, 0xC1, 0xC2};
    // Telemetry comes with no request behind it, and one packet is held: the second replaces the
    // unread first.
    EXPECT_TRUE(registry.handleAnswer(first, sizeof first));
    EXPECT_TRUE(registry.handleAnswer(second, sizeof second));
    // Claims four bytes but brings two. It must be refused without disturbing the stored packet,
    // which is read back below.
    EXPECT_FALSE(registry.handleAnswer(overlong, sizeof overlong));
    uint8_t data[RequestSlot::PacketSize];
    uint8_t length = 0;
    // Preset to 9 to show that taking telemetry writes a status of 0.
    uint8_t status = 9;
    ASSERT_TRUE(registry.takeTelemetryPacket(data, &length, &status));
    EXPECT_EQ(Bytes(data, data + length), (Bytes{0xB1, 0xB2, 0xB3}));
    EXPECT_EQ(status, 0);
}

TEST_F(DeviceRequestsTest, ResetKeepsCountingSequenceNumbers)
{
    ASSERT_TRUE(read(RealId));
    ASSERT_TRUE(read(RealId + 1));
    registry.reset(false);
    // Two reads used 0 and 1, so 2 comes next. The reset drops the pending requests but does not
    // restart the numbers, so a late answer to an old request is not mistaken for a new one
    // straight away.
    EXPECT_EQ(registry.sequence(), 2);
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DeviceRequestsTest, HousekeepingDiscoversAndPollsWhileNoRealDeviceIsActive)
{
    registry.setDiscoveryEnabled(true);
    registry.tick(20);
    registry.tick(20);
    int discovery = 0;
    int polls = 0;
    // Drains the queue; this ends because every request has a limited number of attempts.
    for (Bytes packet = next(); !packet.empty(); packet = next()) {
        discovery += packet[1] == '@' ? 1 : 0;
        polls += packet[1] == ':' ? 1 : 0;
    }
    EXPECT_EQ(discovery, 2); // one request, sent twice
    EXPECT_EQ(polls, 1);     // every other tick

    // Once a real device is active, discovery must stop, and two more ticks would show a new
    // request if it had not.
    registry.addDevice(RealId, 0, 1);
    registry.addDevice(RealId, 0, 1);
    registry.tick(20);
    registry.tick(20);
    for (Bytes packet = next(); !packet.empty(); packet = next()) {
        EXPECT_NE(packet[1], '@');
    }
}

TEST_F(DeviceRequestsTest, ProbePassProbesOneSilentDeviceEveryHalfSecond)
{
    registry.addDevice(RealId);
    registry.addDevice(RealId + 1);
    registry.setDiscoveryEnabled(true);
    // One millisecond short of the half second, so the next tick of 1 shows the exact limit.
    registry.tick(499);
    EXPECT_EQ(pendingSlot('P'), nullptr);
    registry.tick(1);
    const RequestSlot* probe = pendingSlot('P');
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(Bytes(probe->packet, probe->packet + probe->length),
              (Bytes{probe->packet[0], 'P', 5, 0x78, 0x56, 0x34, 0x12, 0}));
    EXPECT_EQ(+probe->maxAttempts, 15);
    // The probed device starts its silence again while the other stays at 4000, so the next pass
    // can turn to that one.
    EXPECT_EQ(+registry.findDevice(RealId)->silence, 0);
    EXPECT_EQ(+registry.findDevice(RealId + 1)->silence, 4000);
}

} // namespace
