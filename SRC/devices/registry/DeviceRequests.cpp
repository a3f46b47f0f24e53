// The request side of the device registry: queueing, the per-tick
// housekeeping and the choice of the packet sent in each tick.
#include "devices/registry/DeviceRegistry.h"
#include "platform/LittleEndian.h"
#include "platform/SerialTrafficLog.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr uint8_t HeaderSize = 3;    // sequence, type letter, length byte
constexpr uint8_t AddressedSize = 7; // the header and a device id
constexpr uint8_t ProbeSize = 8;
constexpr uint8_t AnswerKeepAttempts = 255;
constexpr uint8_t AgeLimit = 250;
constexpr uint16_t ProbePeriodMs = 500;
constexpr uint8_t DiscoveryAttempts = 2;
constexpr uint8_t PollAttempts = 1;
constexpr uint8_t ProbeAttempts = 15;
constexpr uint8_t ExtensionProbeAttempts = 3;
constexpr int PollPendingLimit = 4;

// The device id an addressed packet carries.
uint32_t packetDeviceId(const RequestSlot& slot)
{
    return readLe32(slot.packet + 3);
}

// Whether an unanswered request marks its device disconnected.
bool disconnectsOnFailure(const RequestSlot& slot)
{
    // A probe with an extension number in byte 7 speaks for the extension, so its silence does not
    // count against the parent it is addressed to. A write whose low two mode bits are 0 expects
    // no answer. Discovery and telemetry polls say nothing about one device.
    switch (slot.packet[1]) {
    case PKT_PROBE:
        return slot.packet[7] == 0;
    case PKT_WRITE:
        return (slot.packet[7] & 0x03) != 0;
    case PKT_DEVICE_INFO:
    case PKT_TELEMETRY_POLL:
        return false;
    default:
        return true;
    }
}

} // namespace

int DeviceRegistry::freeSlotAfterCursor() const
{
    // The cursor's own slot is not offered; with the cursor at 8 the order is 9, 0, 1 and on up to
    // 7. nextPacket walks the same way, so a new request can go out before older ones further
    // round the ring.
    for (int step = 1; step < SlotCount; ++step) {
        const int index = (cursor_ + step) % SlotCount;
        if (slots_[index].state == SLOT_FREE || slots_[index].length == 0) {
            return index;
        }
    }
    return -1;
}

int DeviceRegistry::nextPendingAfter(int index) const
{
    for (int step = 1; step < SlotCount; ++step) {
        const int next = (index + step) % SlotCount;
        if (isPending(next)) {
            return next;
        }
    }
    return -1;
}

bool DeviceRegistry::hasPendingRequest(uint32_t deviceId) const
{
    for (const RequestSlot& slot : slots_) {
        // An answer still waiting to be collected does not block the device; only a pending
        // request does.
        if (slot.state == SLOT_PENDING && slot.length >= AddressedSize &&
            packetDeviceId(slot) == deviceId) {
            return true;
        }
    }
    return false;
}

bool DeviceRegistry::queueRequest(uint8_t type, const uint8_t* payload, uint8_t payloadLength,
                                  uint32_t deviceId, uint8_t maxAttempts, uint64_t owner)
{
    // 23 payload bytes, 4 id bytes and the 3-byte header fill the 30-byte packet exactly. Device
    // id 0 means unaddressed and skips the pending check. Refusals come before nextSequence, so
    // they use up no number.
    if (payloadLength > MaxPayload || (deviceId != 0 && hasPendingRequest(deviceId))) {
        return false;
    }
    const int index = freeSlotAfterCursor();
    if (index < 0) {
        return false;
    }
    RequestSlot& slot = slots_[index];
    uint8_t length = HeaderSize;
    slot.packet[0] = nextSequence();
    slot.packet[1] = type;
    if (deviceId != 0) {
        writeLe32(slot.packet + length, deviceId);
        length += 4;
    }
    if (payloadLength > 0) {
        std::memcpy(slot.packet + length, payload, payloadLength);
    }
    length += payloadLength;
    // Byte 2 counts what follows the header: 2 payload bytes with a device id give a length of 9
    // and a 6 here.
    slot.packet[2] = static_cast<uint8_t>(length - HeaderSize);
    slot.length = length;
    slot.attempts = 0;
    slot.maxAttempts = maxAttempts;
    slot.owner = owner;
    slot.state = SLOT_PENDING;
    debugHexDump("Read packet:  ", slot.packet, length);
    return true;
}

bool DeviceRegistry::queueRead(const uint8_t* payload, uint8_t payloadLength, uint32_t deviceId,
                               uint8_t maxAttempts)
{
    return queueRequest(PKT_READ, payload, payloadLength, deviceId, maxAttempts, 0);
}

bool DeviceRegistry::queueWrite(const uint8_t* payload, uint8_t payloadLength, uint32_t deviceId,
                                uint8_t maxAttempts, uint8_t writeMode, bool force)
{
    if (payloadLength > MaxWritePayload || (!force && hasPendingRequest(deviceId))) {
        return false;
    }
    const int index = freeSlotAfterCursor();
    if (index < 0) {
        return false;
    }
    RequestSlot& slot = slots_[index];
    slot.packet[0] = nextSequence();
    slot.packet[1] = PKT_WRITE;
    slot.packet[2] = static_cast<uint8_t>(payloadLength + 5);
    writeLe32(slot.packet + 3, deviceId);
    slot.packet[7] = writeMode;
    if (payloadLength > 0) {
        std::memcpy(slot.packet + 8, payload, payloadLength);
    }
    slot.length = static_cast<uint8_t>(payloadLength + 8);
    slot.attempts = 0;
    slot.maxAttempts = maxAttempts;
    slot.owner = 0;
    slot.state = SLOT_PENDING;
    debugHexDump("Write p: ", slot.packet, slot.length);
    return true;
}

bool DeviceRegistry::queuePacket(const uint8_t* packet, uint8_t length, uint8_t maxAttempts)
{
    // Byte 1 is read below, hence the minimum of 2. No check is made for another request to the
    // same device; probePass does that itself.
    if (length < 2 || length > RequestSlot::PacketSize) {
        return false;
    }
    if (packet[1] == PKT_DEVICE_INFO) {
        // tick offers a discovery packet again and again while no real device is active; without
        // this check the copies would fill the ring.
        for (int i = 0; i < SlotCount; ++i) {
            if (isPending(i) && slots_[i].packet[1] == PKT_DEVICE_INFO) {
                return false;
            }
        }
    }
    const int index = freeSlotAfterCursor();
    if (index < 0) {
        return false;
    }
    RequestSlot& slot = slots_[index];
    std::memcpy(slot.packet, packet, length);
    slot.length = length;
    slot.attempts = 0;
    slot.maxAttempts = maxAttempts;
    slot.owner = 0;
    slot.state = SLOT_PENDING;
    return true;
}

void DeviceRegistry::cancelAppRequests()
{
    for (RequestSlot& slot : slots_) {
        if (slot.owner != 0) {
            slot.state = SLOT_FREE;
            slot.length = 0;
            slot.attempts = 0;
            slot.maxAttempts = RequestSlot::DefaultMaxAttempts;
            slot.owner = 0;
        }
    }
    appAnswerPending_ = 0;
}

void DeviceRegistry::freeSlot(RequestSlot& slot, uint8_t maxAttempts)
{
    slot.state = SLOT_FREE;
    slot.length = 0;
    slot.maxAttempts = maxAttempts;
    slot.owner = 0;
}

void DeviceRegistry::ageAnswers()
{
    for (RequestSlot& slot : slots_) {
        if (slot.state != SLOT_ANSWERED && slot.state != SLOT_FAILED) {
            continue;
        }
        // In these states attempts counts age, one per tick. A failed slot starts at 0 and is
        // freed on the 251st pass.
        if (slot.attempts < UINT8_MAX) {
            ++slot.attempts;
        }
        if (slot.attempts > AgeLimit) {
            freeSlot(slot, 0);
        }
    }
}

bool DeviceRegistry::hasRealActiveDevice()
{
    for (const DeviceInfo& record : devices_) {
        if (record.state == DEV_ACTIVE && !isSimulatedDeviceId(record.id)) {
            return true;
        }
    }
    return false;
}

void DeviceRegistry::probePass()
{
    const uint16_t count = devices_.count();
    bool probed = false;
    // Each record ages in every pass, but at most one probe is queued. Starting from the last
    // probed position gives the others their turn first, since that record's silence was just set
    // to 0.
    for (uint16_t step = 0; step < count; ++step) {
        const uint16_t position = static_cast<uint16_t>((pollIndex_ + step) % count);
        DeviceInfo& record = devices_[position];
        // Worked out in 32 bits and capped at the limit. A record whose probe could not be queued
        // stays at the limit and is tried again in the next pass; one just probed needs eight
        // passes, 8 x 500 = 4000, to be due again.
        const int32_t silence = record.silence + ProbePeriodMs;
        record.silence =
            static_cast<int16_t>(silence < record.silenceLimit ? silence : record.silenceLimit);
        if (probed || record.silence < record.silenceLimit) {
            continue;
        }
        // A placeholder is asked for through its parent, by extension number, and so waits while
        // the parent has a request pending. The test is on state, so an extension that
        // markDisconnected turned back into a placeholder takes this way despite having an id.
        const bool placeholder = record.state == DEV_PLACEHOLDER;
        const uint32_t target = placeholder ? record.parentId : record.id;
        if (hasPendingRequest(target)) {
            continue;
        }
        uint8_t probe[ProbeSize] = {nextSequence(), PKT_PROBE, ProbeSize - HeaderSize};
        writeLe32(probe + 3, target);
        probe[7] = placeholder ? record.parentExt : 0;
        const uint8_t attempts = record.state == DEV_ACTIVE || record.parentId == 0
                                     ? ProbeAttempts
                                     : ExtensionProbeAttempts;
        if (queuePacket(probe, ProbeSize, attempts)) {
            record.silence = 0;
            record.silenceLimit = DeviceInfo::DefaultSilenceLimit;
            pollIndex_ = static_cast<uint8_t>(position);
            probed = true;
        }
    }
}

void DeviceRegistry::tick(int32_t elapsedMs)
{
    // Runs before the discovery check so that uncollected answers also expire while discovery is
    // paused.
    ageAnswers();
    if (discoveryEnabled_ == 0) {
        return;
    }
    const bool realDeviceActive = hasRealActiveDevice();
    const int32_t timer = pollTimer_ + (elapsedMs > 0 ? elapsedMs : 0);
    pollTimer_ = static_cast<uint16_t>(timer < UINT16_MAX ? timer : UINT16_MAX);
    // One pass at most per tick, with the rest carried over: 480 + 30 gives a pass and leaves 10.
    if (pollTimer_ >= ProbePeriodMs) {
        pollTimer_ -= ProbePeriodMs;
        if (devices_.count() > 0) {
            probePass();
        }
    }
    if (!realDeviceActive) {
        const uint8_t discovery[HeaderSize] = {nextSequence(), PKT_DEVICE_INFO, 0};
        queuePacket(discovery, HeaderSize, DiscoveryAttempts);
    }
    // Counted after the probe and discovery were queued, so both weigh against the limit. With 4
    // pending a poll may still be queued, with 5 not; the flag then picks every second tick that
    // gets this far.
    int pending = 0;
    for (int i = 0; i < SlotCount; ++i) {
        pending += isPending(i) ? 1 : 0;
    }
    if (pending <= PollPendingLimit) {
        pollTurn_ = !pollTurn_;
        if (pollTurn_) {
            const uint8_t poll[HeaderSize] = {nextSequence(), PKT_TELEMETRY_POLL, 0};
            queuePacket(poll, HeaderSize, PollAttempts);
        }
    }
}

void DeviceRegistry::markDisconnected(const RequestSlot& slot)
{
    if (slot.length < AddressedSize) {
        return;
    }
    const uint32_t id = packetDeviceId(slot);
    DeviceInfo* record = findDevice(id);
    if (!record) {
        return;
    }
    // An active extension device becomes silent first; a second failed request makes it a
    // placeholder, probed through its parent. A device without a parent stays silent.
    record->state =
        record->state == DEV_ACTIVE || record->parentId == 0 ? DEV_SILENT : DEV_PLACEHOLDER;
    record->silenceLimit = DeviceInfo::DefaultSilenceLimit;
    qDebug("Device disconnected: %X", id);
}

const uint8_t* DeviceRegistry::nextPacket(uint8_t* length)
{
    *length = 0;
    if (!isPending(cursor_)) {
        const int next = nextPendingAfter(cursor_);
        if (next < 0) {
            return nullptr;
        }
        cursor_ = static_cast<uint8_t>(next);
    }
    // Each round that sends nothing takes a slot out of the pending state, so the loop ends, and
    // expired requests cost no tick.
    for (;;) {
        RequestSlot& slot = slots_[cursor_];
        const uint8_t* result = nullptr;
        // With maxAttempts 2 the packet goes out on two turns and is given up on the third, so the
        // last send still has time to be answered.
        if (slot.attempts < slot.maxAttempts) {
            ++slot.attempts;
            result = slot.packet;
        } else {
            // maxAttempts 0 sends the packet once, in the same step that gives up its slot.
            if (slot.maxAttempts == 0) {
                result = slot.packet;
            }
            if (slot.owner != 0) {
                slot.state = SLOT_FAILED;
                slot.attempts = 0;
                slot.maxAttempts = AnswerKeepAttempts;
                appAnswerPending_ = 1;
            } else {
                // Only the state changes here: packet and length are still needed by the
                // disconnect check and for the result.
                slot.state = SLOT_FREE;
                if (slot.maxAttempts != 0 && disconnectsOnFailure(slot)) {
                    markDisconnected(slot);
                }
            }
        }
        const uint8_t sentLength = slot.length;
        const int next = nextPendingAfter(cursor_);
        // With nothing else pending the cursor stays, so a lone request is sent again on the next
        // call.
        if (next >= 0) {
            cursor_ = static_cast<uint8_t>(next);
        }
        if (result) {
            *length = sentLength;
            if (tqLogIsOpen()) {
                tqLogPacket(result, sentLength);
            }
            return result;
        }
        if (next < 0) {
            return nullptr;
        }
    }
}
