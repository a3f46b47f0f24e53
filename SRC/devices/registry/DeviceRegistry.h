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
// After an answer the packet holds the answer.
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

// Type letters of the device bus packets (byte 1 of a packet).
enum BusPacketType : uint8_t
{
    PKT_DEVICE_INFO = '@',    // discovery broadcast; device-information answer
    PKT_PROBE = 'P',          // probe of one device or extension device
    PKT_TELEMETRY_POLL = ':', // telemetry poll and its answer
    PKT_READ = 'W',           // parameter read
    PKT_WRITE = 'T',          // parameter write
    PKT_REBOOT = 'X',
    PKT_FILE_LIST = 'a',
    PKT_FILE_READ = 'b',
    PKT_FILE_WRITE = 'c',
    PKT_FILE_DATA = 'd',
    PKT_FILE_ACK = 'e',
    PKT_FILE_ERROR = 'f',
    PKT_FILE_DELETE = 'g',
    PKT_FILE_STATUS = 'h',
    PKT_DEVICE_TELEMETRY = 'j', // unsolicited device telemetry, sequence 0
};

// Ids answered inside the emulator: the three built-in devices and every id
// of 0xFFFF or less. All others are real devices on the bus.
constexpr uint32_t SimulatedSatelliteId = 0xFF00FF00;
constexpr uint32_t SimulatedReceiverId = 0x11111111;
constexpr uint32_t SimulatedSecondReceiverId = 0x99009900;
bool isSimulatedDeviceId(uint32_t id);

// The firmware's picture of the serial device bus: the known devices, the
// ring of ten request slots through which screens, the model and Lua
// applications send requests, and one slot for unsolicited telemetry. The
// link driver calls tick() and nextPacket() once per firmware tick and files
// every received answer with handleAnswer(). One instance for the process,
// built empty with discovery enabled; used on the firmware thread only,
// inside the model lock. Nothing is allocated per request or answer.
class DeviceRegistry
{
public:
    static constexpr uint16_t MaxDevices = 16;
    static constexpr int SlotCount = 10;
    static constexpr uint8_t MaxPayload = 23;      // body bytes of a request
    static constexpr uint8_t MaxWritePayload = 22; // after the writeMode byte
    // Data bytes of a telemetry packet: a packet of 30 bytes less its header.
    static constexpr uint8_t TelemetryPacketSize = RequestSlot::PacketSize - 3;

    enum AddResult : int
    {
        AddDone = 0,     // added, updated or already known
        AddListFull = 1, // 16 records
        AddNoParent = 6, // a record without id needs parent id and extension
    };

    // Receives the data of a telemetry-poll answer: byte 0 is 2, then the
    // answer's data bytes (never more than were received).
    using PollDataHandler = void (*)(const uint8_t* data, uint8_t length);

    DeviceRegistry();
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

    // Frees every request slot (length 0, attempts 0, maxAttempts 15,
    // owner 0), clears the ring cursor, the last add error, the poll
    // position and timer and the pending application answer, and enables
    // discovery. The sequence counter and the telemetry slot stay as they
    // are (a packet in the slot was heard on the bus within the last tick).
    // With emptyList the device list becomes empty as well. Counted by
    // resetCount().
    void reset(bool emptyList);
    uint32_t resetCount() const { return resetCount_; }

    // --- Requests (false when refused: payload too long, a pending
    // addressed request to the same device, or no free slot; nothing
    // changes then) ---
    // Builds [seq][type][length][device id when not 0][payload]. A slot
    // with an owner (a Lua request context) keeps its answer or failure
    // for takeAppAnswer().
    bool queueRequest(uint8_t type, const uint8_t* payload, uint8_t payloadLength,
                      uint32_t deviceId, uint8_t maxAttempts, uint64_t owner);
    bool queueRead(const uint8_t* payload, uint8_t payloadLength, uint32_t deviceId,
                   uint8_t maxAttempts);
    // A 'T' request [seq]['T'][length][id][writeMode][payload]. writeMode
    // bits 0-1: 0 no answer expected, 1 answer dropped, 2 answer kept for
    // takeAnswer(). With force it is queued even while the device has a
    // request pending.
    bool queueWrite(const uint8_t* payload, uint8_t payloadLength, uint32_t deviceId,
                    uint8_t maxAttempts, uint8_t writeMode, bool force);
    // Queues a ready packet of 2..30 bytes unchanged; refuses a second
    // pending discovery request.
    bool queuePacket(const uint8_t* packet, uint8_t length, uint8_t maxAttempts);
    uint8_t nextSequence() { return sequence_++; }
    bool hasPendingRequest(uint32_t deviceId) const;
    // Frees every slot that has an owner.
    void cancelAppRequests();

    // --- The bus side ---
    // Housekeeping before each send: ages answers nobody took, probes
    // silent devices every 500 ms, broadcasts discovery while no real
    // device is active and polls for telemetry.
    void tick(int32_t elapsedMs);
    // The request to send now, or null; *length is its length (0 for
    // none). Pending requests are sent in turn; a request out of attempts
    // is dropped (or failed for its owner) and, for addressed requests,
    // marks its device disconnected. The packet stays valid until the
    // registry is next changed.
    const uint8_t* nextPacket(uint8_t* length);
    // Files an answer packet of `length` received bytes. True only when it
    // was stored as unsolicited telemetry.
    bool handleAnswer(const uint8_t* packet, uint8_t length);
    void setPollDataHandler(PollDataHandler handler) { pollDataHandler_ = handler; }

    // --- Answers (destinations hold RequestSlot::PacketSize bytes) ---
    // The first answer of this type (and device, for 'W' and 'T' or a
    // non-zero id): its data after the header, their length and, for 'W'
    // and 'T', the status byte (else 0). The slot is freed.
    bool takeAnswer(uint8_t type, uint32_t deviceId, uint8_t* destination, uint8_t* length,
                    uint8_t* status);
    // The next answered or failed slot with an owner: the whole answer (or
    // length 0 for a failure) and the owner.
    bool takeAppAnswer(uint64_t* owner, uint8_t* destination, uint8_t* length);
    // Unsolicited telemetry: store keeps up to TelemetryPacketSize data
    // bytes (1 when stored, 0 when it does not fit), replacing unread data;
    // take copies them, sets *length, *status = 0, empties the slot and
    // answers true; false, outputs unchanged, when the slot is empty.
    int storeTelemetryPacket(const uint8_t* packet, uint8_t length);
    bool takeTelemetryPacket(uint8_t* buffer, uint8_t* length, uint8_t* status);

    // --- Devices ---
    // Adds a device or updates the record that knows it; see AddResult. A
    // record without id (id 0) is an extension placeholder under
    // (parentId, parentExt). The name is cut to 12 characters; null keeps
    // or leaves it empty. "Device added: ..." is logged once per device id
    // (the first MaxLogged ids), never for a placeholder, and not again
    // when a reset empties the list and the device is added once more.
    int addDevice(uint32_t id, uint32_t reserved = 0, uint16_t hwVersion = 0, uint32_t parentId = 0,
                  uint8_t parentExt = 0, uint8_t protocol = 0, uint8_t extCount = 0,
                  const char* name = nullptr, uint8_t fwMinor = 0, uint8_t fwMajor = 0,
                  uint8_t features = 0);
    // The first record with this id; null for id 0 or an unknown id.
    DeviceInfo* findDevice(uint32_t id);
    // The state of the first record with this id; 0 when there is none.
    int32_t deviceState(uint32_t id);

    const Vector<DeviceInfo>& devices() const { return devices_; }
    const RequestSlot& slot(int index) const { return slots_[index]; }
    uint8_t cursor() const { return cursor_; }
    uint8_t sequence() const { return sequence_; }
    int32_t lastAddError() const { return lastAddError_; }
    bool discoveryEnabled() const { return discoveryEnabled_ != 0; }
    // File transfers pause probes, discovery and telemetry polls.
    void setDiscoveryEnabled(bool enabled) { discoveryEnabled_ = enabled ? 1 : 0; }

private:
    bool isPending(int index) const
    {
        return slots_[index].state == SLOT_PENDING && slots_[index].length != 0;
    }
    int freeSlotAfterCursor() const;
    int nextPendingAfter(int index) const;
    void freeSlot(RequestSlot& slot, uint8_t maxAttempts);
    void storeAnswer(RequestSlot& slot, const uint8_t* packet, uint8_t length);
    void ageAnswers();
    void probePass();
    bool hasRealActiveDevice();
    void markDisconnected(const RequestSlot& slot);
    void hearDevice(uint32_t id, bool activeOnly);
    void handlePollAnswer(const uint8_t* packet, uint8_t length);
    void handleDeviceInfo(const uint8_t* request, uint8_t requestLength, const uint8_t* packet,
                          uint8_t length);
    void handleParameterAnswer(RequestSlot& slot, const uint8_t* packet, uint8_t length);
    void logWhenNew(const DeviceInfo& record);

    Vector<DeviceInfo> devices_{MaxDevices, true};
    RequestSlot slots_[SlotCount];
    uint8_t cursor_ = 0;
    uint8_t sequence_ = 0;
    int32_t lastAddError_ = 0;
    uint8_t pollIndex_ = 0;
    uint16_t pollTimer_ = 0;
    uint8_t discoveryEnabled_ = 1;
    uint8_t appAnswerPending_ = 0;
    bool pollTurn_ = false;
    uint32_t resetCount_ = 0;
    PollDataHandler pollDataHandler_ = nullptr;
    static constexpr int MaxLogged = 64;
    uint32_t logged_[MaxLogged] = {};
    uint8_t loggedCount_ = 0;
    uint8_t telemetryPacket_[TelemetryPacketSize] = {};
    uint8_t telemetryLength_ = 0;
};

// The registry of the program.
DeviceRegistry& deviceRegistry();
