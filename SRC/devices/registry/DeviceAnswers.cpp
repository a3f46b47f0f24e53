// The answer side of the device registry: filing received answers in their
// request slots and handing them to their owners. Every read of an answer
// stays inside the bytes that were received.
#include "devices/registry/DeviceRegistry.h"
#include "platform/LittleEndian.h"
#include "platform/SerialTrafficLog.h"

#include <cstring>

namespace {

// Byte 0 pairs an answer with its request, byte 1 is the packet type and byte 2 a data count.
constexpr uint8_t HeaderSize = 3;
// The header followed by a four-byte little-endian device ID in bytes 3 to 6.
constexpr uint8_t AddressedSize = 7;
constexpr uint8_t ParameterHeaderSize = 8; // addressed header and status
constexpr uint8_t AnswerKeepAttempts = 255;
constexpr uint8_t PollKindByte = 2;

// Offsets and sizes of a device-information answer.
constexpr uint8_t InfoMinLength = 12;
// The name fills bytes 11 to 22, with the firmware bytes straight after it at 23 and 24 and the
// features at 25. The two length values are compared with the count in byte 2: 3 + 22 = 25 bytes
// reach through byte 24, and 23 also covers byte 25.
constexpr uint8_t InfoNameOffset = 11;
constexpr uint8_t InfoNameSize = 12;
constexpr uint8_t InfoFirmwareLengthByte = 22;
constexpr uint8_t InfoFeaturesLengthByte = 23;
constexpr uint8_t InfoFwMinorOffset = 23;
constexpr uint8_t InfoFwMajorOffset = 24;
constexpr uint8_t InfoFeaturesOffset = 25;

bool isFileServiceAnswer(uint8_t type)
{
    // Relies on the numbering of the packet types: whatever lies between the two counts as a file
    // service answer.
    return type >= PKT_FILE_DATA && type <= PKT_FILE_STATUS;
}

// The byte at offset when it was received, else 0.
uint8_t byteIfReceived(const uint8_t* packet, uint8_t length, uint8_t offset)
{
    return offset < length ? packet[offset] : 0;
}

} // namespace

void DeviceRegistry::storeAnswer(RequestSlot& slot, const uint8_t* packet, uint8_t length)
{
    // Overwrites the request, so anything needed from it must be compared or copied before. The
    // length must not exceed PacketSize, which handleAnswer checks. The owner stays, so
    // takeAppAnswer can still find it.
    std::memcpy(slot.packet, packet, length);
    slot.length = length;
    slot.attempts = 0;
    slot.maxAttempts = AnswerKeepAttempts;
    slot.state = SLOT_ANSWERED;
}

void DeviceRegistry::hearDevice(uint32_t id, bool activeOnly)
{
    // Does not stop at the first match, so each record with this ID is reset.
    for (DeviceInfo& record : devices_) {
        if (record.id == id && (!activeOnly || record.state == DEV_ACTIVE)) {
            record.silence = 0;
        }
    }
}

bool DeviceRegistry::handleAnswer(const uint8_t* packet, uint8_t length)
{
    if (!packet || length < 2 || length > RequestSlot::PacketSize) {
        return false;
    }
    // Telemetry packets have 0 in byte 0 and bypass the slots; only they can make this method
    // return true. The length test comes first so that byte 2 was received, and a count of 10
    // needs at least 13 bytes.
    if (length != 2 && packet[0] == 0 && packet[1] == PKT_DEVICE_TELEMETRY) {
        const uint8_t count = packet[2];
        return HeaderSize + count <= length &&
               storeTelemetryPacket(packet + HeaderSize, count) != 0;
    }
    int index = 0;
    while (index < SlotCount && (slots_[index].state == SLOT_FREE || slots_[index].length == 0 ||
                                 slots_[index].packet[0] != packet[0])) {
        ++index;
    }
    if (index == SlotCount) {
        return false;
    }
    RequestSlot& slot = slots_[index];
    // A slot with an owner keeps the answer whole, whatever its type, until takeAppAnswer fetches
    // it.
    if (slot.owner != 0) {
        storeAnswer(slot, packet, length);
        appAnswerPending_ = 1;
        return false;
    }
    // The registry's own slots take an answer only while pending, so a repeated one cannot replace
    // a stored one. An answer too short for a header leaves the request pending.
    if (slot.state != SLOT_PENDING || length < HeaderSize) {
        return false;
    }
    switch (packet[1]) {
    case PKT_TELEMETRY_POLL:
        freeSlot(slot, slot.maxAttempts);
        handlePollAnswer(packet, length);
        break;
    case PKT_DEVICE_INFO: {
        uint8_t request[RequestSlot::PacketSize];
        const uint8_t requestLength = slot.length;
        // The handler needs the parent fields of the request, so they are copied out before the
        // slot is freed.
        std::memcpy(request, slot.packet, requestLength);
        freeSlot(slot, slot.maxAttempts);
        handleDeviceInfo(request, requestLength, packet, length);
        break;
    }
    case PKT_WRITE:
    case PKT_READ:
        handleParameterAnswer(slot, packet, length);
        break;
    default:
        // File service answers wait in the slot for takeAnswer; other types not handled above are
        // dropped and their slot is freed.
        if (isFileServiceAnswer(packet[1])) {
            storeAnswer(slot, packet, length);
        } else {
            freeSlot(slot, slot.maxAttempts);
        }
        break;
    }
    return false;
}

void DeviceRegistry::handlePollAnswer(const uint8_t* packet, uint8_t length)
{
    if (length <= 5) {
        return;
    }
    // The device ID sits in bytes 5 to 8, so nine bytes are needed.
    if (length > 8) {
        hearDevice(readLe32(packet + 5), true);
    }
    // The data count is the answer's own, limited to what arrived.
    const uint8_t received = static_cast<uint8_t>(length - HeaderSize);
    // With a count of 20 in a 10-byte packet, 7 bytes follow the header and 7 are copied. The
    // handler then gets 8, including the leading kind byte; as the header is longer than that
    // byte, the buffer is large enough.
    const uint8_t count = packet[2] < received ? packet[2] : received;
    uint8_t data[RequestSlot::PacketSize];
    data[0] = PollKindByte;
    std::memcpy(data + 1, packet + HeaderSize, count);
    if (pollDataHandler_) {
        pollDataHandler_(data, static_cast<uint8_t>(count + 1));
    }
}

void DeviceRegistry::handleDeviceInfo(const uint8_t* request, uint8_t requestLength,
                                      const uint8_t* packet, uint8_t length)
{
    if (length < InfoMinLength || length <= packet[2]) {
        return;
    }
    const uint32_t id = readLe32(packet + 3);
    // One byte more than the field, so a name using all 12 characters is still terminated.
    char name[InfoNameSize + 1] = {};
    for (uint8_t i = 0; i < InfoNameSize; ++i) {
        name[i] = static_cast<char>(byteIfReceived(packet, length, InfoNameOffset + i));
    }
    const bool hasFirmware = packet[2] >= InfoFirmwareLengthByte;
    const uint8_t fwMinor = hasFirmware ? byteIfReceived(packet, length, InfoFwMinorOffset) : 0;
    const uint8_t fwMajor = hasFirmware ? byteIfReceived(packet, length, InfoFwMajorOffset) : 0;
    const uint8_t features = packet[2] >= InfoFeaturesLengthByte
                                 ? byteIfReceived(packet, length, InfoFeaturesOffset)
                                 : 0;
    uint32_t parentId = 0;
    uint8_t parentExt = 0;
    // Byte 7 of the request becomes the parent extension only if it is nonzero and the answer
    // carries another ID than the one addressed. Otherwise the device is added without a parent.
    if (requestLength > AddressedSize && request[7] != 0 && readLe32(request + 3) != id) {
        parentId = readLe32(request + 3);
        parentExt = request[7];
    }
    const uint8_t extCount = packet[10];
    int result = addDevice(id, 0, readLe16(packet + 7), parentId, parentExt, packet[9], extCount,
                           name, fwMinor, fwMajor, features);
    // Adds one record per extension, numbered from 1, and stops at the first failure. The counter
    // is an int because a uint8_t could never exceed an extCount of 255.
    for (int k = 1; result == AddDone && k <= extCount; ++k) {
        result = addDevice(0, 0, 0, id, static_cast<uint8_t>(k));
    }
    if (result != AddDone) {
        lastAddError_ = result;
    }
}

void DeviceRegistry::handleParameterAnswer(RequestSlot& slot, const uint8_t* packet, uint8_t length)
{
    // The type and ID must match as well as byte 0. If they differ, the slot is freed and nothing
    // is stored.
    const bool matches = length >= AddressedSize && slot.length >= AddressedSize &&
                         packet[0] == slot.packet[0] && packet[1] == slot.packet[1] &&
                         std::memcmp(packet + 3, slot.packet + 3, 4) == 0;
    if (!matches) {
        freeSlot(slot, slot.maxAttempts);
        return;
    }
    hearDevice(readLe32(packet + 3), false);
    // Writes whose request has 1 in the low two bits of byte 7 end here, so takeAnswer never
    // delivers an answer for them.
    if (slot.packet[1] == PKT_WRITE && (slot.packet[7] & 0x03) == 1) {
        freeSlot(slot, slot.maxAttempts);
        return;
    }
    storeAnswer(slot, packet, length);
}

bool DeviceRegistry::takeAnswer(uint8_t type, uint32_t deviceId, uint8_t* destination,
                                uint8_t* length, uint8_t* status)
{
    const bool parameter = type == PKT_READ || type == PKT_WRITE;
    for (RequestSlot& slot : slots_) {
        // Byte 1 is the type of the answer here, as storeAnswer has replaced the request.
        if (slot.state != SLOT_ANSWERED || slot.packet[1] != type) {
            continue;
        }
        uint8_t start = HeaderSize;
        uint8_t slotStatus = 0;
        if (parameter) {
            if (readLe32(slot.packet + 3) != deviceId) {
                continue;
            }
            // Too short to hold the status in byte 7, so it is discarded and the search goes on.
            if (slot.length <= AddressedSize) {
                freeSlot(slot, slot.maxAttempts);
                continue;
            }
            start = ParameterHeaderSize;
            slotStatus = slot.packet[7];
        } else if (deviceId != 0) {
            if (slot.length < AddressedSize || readLe32(slot.packet + 3) != deviceId) {
                continue;
            }
            start = AddressedSize;
        } else if (slot.length == 0) {
            freeSlot(slot, slot.maxAttempts);
            continue;
        }
        // A parameter answer of 10 bytes yields its last 2 bytes, with the status from byte 7. One
        // of 8 bytes yields a count of 0 but still counts as taken. The destination must have room
        // for the largest payload.
        const uint8_t count = slot.length > start ? static_cast<uint8_t>(slot.length - start) : 0;
        std::memcpy(destination, slot.packet + start, count);
        *length = count;
        *status = slotStatus;
        if (slot.length != 0 && tqLogIsOpen()) {
            // Must come before freeSlot, while the slot still holds the answer.
            tqLogPacket(slot.packet, slot.length);
        }
        freeSlot(slot, slot.maxAttempts);
        return true;
    }
    return false;
}

bool DeviceRegistry::takeAppAnswer(uint64_t* owner, uint8_t* destination, uint8_t* length)
{
    if (appAnswerPending_ == 0) {
        return false;
    }
    for (RequestSlot& slot : slots_) {
        if (slot.owner == 0) {
            continue;
        }
        if (slot.state == SLOT_ANSWERED) {
            // Unlike takeAnswer, copies the whole packet including its header.
            std::memcpy(destination, slot.packet, slot.length);
            *length = slot.length;
            *owner = slot.owner;
            freeSlot(slot, slot.maxAttempts);
            return true;
        }
        // A failed request is reported as length 0, so the owner learns that it has ended.
        if (slot.state == SLOT_FAILED) {
            *length = 0;
            *owner = slot.owner;
            freeSlot(slot, slot.maxAttempts);
            return true;
        }
    }
    // Cleared only after a scan that finds nothing, since several answers may be waiting and each
    // call delivers one. Callers can repeat the call until it returns false.
    appAnswerPending_ = 0;
    return false;
}
