#pragma once

#include "platform/Vector.h"

#include <cstdint>

// Liveness of a known device.
enum DeviceState : int32_t
{
    DEV_PLACEHOLDER = 0, // extension record without an id of its own
    DEV_ACTIVE = 1,      // answered
    DEV_SILENT = 2,      // known, not answering
};

// One device known on the serial bus.
#pragma pack(push, 1)
struct DeviceInfo
{
    static constexpr int NameSize = 13; // 12 characters and the terminator
    static constexpr int16_t DefaultSilenceLimit = 4000;

    uint32_t id = 0; // 0 = extension device not yet answering with its own id
    char name[NameSize] = {};
    uint8_t extCount = 0;
    uint16_t hwVersion = 0;
    uint8_t protocol = 0;
    uint32_t reserved = 0;
    uint8_t index = 0; // discovery order, 1-based
    uint32_t parentId = 0;
    uint8_t parentExt = 0;
    int16_t silence = 0; // ms without a sign of life
    int16_t silenceLimit = DefaultSilenceLimit;
    uint8_t fwMinor = 0;
    uint8_t fwMajor = 0;
    uint8_t features = 0;
    int32_t state = DEV_PLACEHOLDER;
};
#pragma pack(pop)
static_assert(sizeof(DeviceInfo) == 42);

// State of a request slot.
enum DeviceSlotState : int32_t
{
    SLOT_FREE = 0,
    SLOT_PENDING = 1,
    SLOT_ANSWERED = 2,
    SLOT_FAILED = 3,
};

// One request of the ring; free when its state is SLOT_FREE or its length 0.
#pragma pack(push, 1)
struct RequestSlot
{
    static constexpr int PacketSize = 30;
    static constexpr uint8_t DefaultMaxAttempts = 15;

    uint8_t packet[PacketSize] = {};
    uint8_t length = 0;
    uint8_t attempts = 0; // sends so far; the age once answered or failed
    uint8_t maxAttempts = DefaultMaxAttempts;
    int32_t state = SLOT_FREE;
    uint64_t owner = 0; // request context of a Lua application, 0 = firmware
};
#pragma pack(pop)
static_assert(sizeof(RequestSlot) == 45);

// The firmware's picture of the serial device bus: the known devices and
// the ring of request slots. One instance for the process, built empty with
// discovery enabled; used on the firmware thread only.
class DeviceRegistry
{
public:
    static constexpr uint16_t MaxDevices = 16;
    static constexpr int SlotCount = 10;

    enum AddResult : int
    {
        AddDone = 0,     // added, updated or already known
        AddListFull = 1, // 16 records
        AddNoParent = 6, // a record without id needs parent id and extension
    };

    DeviceRegistry();
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

    // Frees every request slot (length 0, attempts 0, maxAttempts 15,
    // owner 0), clears the ring cursor, the last add error, the poll
    // position and timer and the pending application answer, and enables
    // discovery. With emptyList the device list becomes empty as well.
    void reset(bool emptyList);

    // Adds a device or updates the record that knows it; see AddResult. A
    // record without id (id 0) is an extension placeholder under
    // (parentId, parentExt). The name is cut to 12 characters; null keeps
    // or leaves it empty.
    int addDevice(uint32_t id, uint32_t reserved = 0, uint16_t hwVersion = 0, uint32_t parentId = 0,
                  uint8_t parentExt = 0, uint8_t protocol = 0, uint8_t extCount = 0,
                  const char* name = nullptr, uint8_t fwMinor = 0, uint8_t fwMajor = 0,
                  uint8_t features = 0);

    // The first record with this id; null for id 0 or an unknown id.
    DeviceInfo* findDevice(uint32_t id);

    // The telemetry slot: the bus stores a received device-telemetry packet
    // (at most TelemetryPacketSize bytes; 0 when it does not fit), the
    // telemetry logger takes it. take copies it into `buffer` (room for
    // TelemetryPacketSize bytes), sets *length, *extra = 0, frees the slot
    // and answers true; false, outputs unchanged, when the slot is empty.
    static constexpr uint8_t TelemetryPacketSize = 25;
    int storeTelemetryPacket(const uint8_t* packet, uint8_t length);
    bool takeTelemetryPacket(uint8_t* buffer, uint8_t* length, uint8_t* extra);

    const Vector<DeviceInfo>& devices() const { return devices_; }
    const RequestSlot& slot(int index) const { return slots_[index]; }
    uint8_t cursor() const { return cursor_; }
    int32_t lastAddError() const { return lastAddError_; }
    bool discoveryEnabled() const { return discoveryEnabled_ != 0; }

private:
    Vector<DeviceInfo> devices_{MaxDevices, true};
    RequestSlot slots_[SlotCount];
    uint8_t cursor_ = 0;
    int32_t lastAddError_ = 0;
    uint8_t pollIndex_ = 0;
    uint16_t pollTimer_ = 0;
    uint8_t discoveryEnabled_ = 1;
    uint8_t appAnswerPending_ = 0;
    uint8_t telemetryPacket_[TelemetryPacketSize] = {};
    uint8_t telemetryLength_ = 0;
};

// The registry of the program.
DeviceRegistry& deviceRegistry();
