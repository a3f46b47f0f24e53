/*
 * Keeps the list of known devices and a one-packet telemetry slot. addDevice looks first for the
 * id, then for the same parent and extension, and appends a record only when neither matches. A
 * record may begin as a placeholder with id 0 and take its real id later, in place. The other
 * methods look records up by id, pass the telemetry packet on, or put the request slots and timers
 * back to their starting values.
 */
#include "devices/registry/DeviceRegistry.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

// The values a device-information answer gives for one device.
struct DeviceValues
{
    uint32_t reserved;
    uint16_t hwVersion;
    uint8_t protocol;
    uint8_t extCount;
    const char* name;
    uint8_t fwMinor;
    uint8_t fwMajor;
    uint8_t features;
};

// Null leaves the name the record already has. A longer name is cut, and the last byte is set by
// hand because strncpy writes no terminator then.
void setName(DeviceInfo& record, const char* name)
{
    if (name) {
        std::strncpy(record.name, name, DeviceInfo::NameSize - 1);
        record.name[DeviceInfo::NameSize - 1] = '\0';
    }
}

// A device that answered: its identity and versions, active and heard now.
void markAnswered(DeviceInfo& record, const DeviceValues& values)
{
    record.hwVersion = values.hwVersion;
    record.protocol = values.protocol;
    record.extCount = values.extCount;
    record.fwMajor = values.fwMajor;
    record.fwMinor = values.fwMinor;
    record.features = values.features;
    record.state = DEV_ACTIVE;
    record.silence = 0;
    setName(record, values.name);
}

bool hasParent(const DeviceInfo& record, uint32_t parentId, uint8_t parentExt)
{
    return record.parentId == parentId && record.parentExt == parentExt;
}

} // namespace

DeviceRegistry::DeviceRegistry()
{
    reset(true);
}

void DeviceRegistry::reset(bool emptyList)
{
    if (emptyList) {
        devices_.clear();
    }
    for (RequestSlot& slot : slots_) {
        slot.state = SLOT_FREE;
        slot.length = 0;
        slot.attempts = 0;
        slot.maxAttempts = RequestSlot::DefaultMaxAttempts;
        slot.owner = 0;
    }
    cursor_ = 0;
    lastAddError_ = 0;
    pollIndex_ = 0;
    pollTimer_ = 0;
    appAnswerPending_ = 0;
    discoveryEnabled_ = 1;
    ++resetCount_;
}

int DeviceRegistry::storeTelemetryPacket(const uint8_t* packet, uint8_t length)
{
    if (!packet || length == 0 || length > TelemetryPacketSize) {
        return 0;
    }
    std::memcpy(telemetryPacket_, packet, length);
    telemetryLength_ = length;
    return 1;
}

bool DeviceRegistry::takeTelemetryPacket(uint8_t* buffer, uint8_t* length, uint8_t* status)
{
    if (telemetryLength_ == 0) {
        return false;
    }
    std::memcpy(buffer, telemetryPacket_, telemetryLength_);
    *length = telemetryLength_;
    *status = 0;
    telemetryLength_ = 0;
    return true;
}

int DeviceRegistry::addDevice(uint32_t id, uint32_t reserved, uint16_t hwVersion, uint32_t parentId,
                              uint8_t parentExt, uint8_t protocol, uint8_t extCount,
                              const char* name, uint8_t fwMinor, uint8_t fwMajor, uint8_t features)
{
    const DeviceValues values{reserved, hwVersion, protocol, extCount,
                              name,     fwMinor,   fwMajor,  features};
    // Both parts are needed: an extension number of 0 counts as no parent.
    const bool parentGiven = parentId != 0 && parentExt != 0;

    for (DeviceInfo& record : devices_) {
        if (record.id == 0) {
            continue;
        }
        // No placeholder is added where a device with its own id already sits under that parent
        // and extension.
        if (id == 0 && hasParent(record, parentId, parentExt)) {
            return AddDone;
        }
        if (record.id == id) {
            record.reserved = reserved;
            if (parentGiven) {
                record.parentId = parentId;
                record.parentExt = parentExt;
            }
            // With hwVersion 0 the call is a mere mention of the device: state, name and versions
            // stay as they were.
            if (hwVersion != 0) {
                markAnswered(record, values);
            }
            return AddDone;
        }
    }

    if (parentGiven) {
        // No record has this id, so one with the same parent and extension is reused. A
        // placeholder takes the new id even with hwVersion 0, keeping its state. A record with
        // another id gives it up only when hwVersion is not 0; otherwise only reserved changes.
        for (DeviceInfo& record : devices_) {
            if (!hasParent(record, parentId, parentExt)) {
                continue;
            }
            if (record.id == 0 || id != 0) {
                record.reserved = reserved;
                if (hwVersion != 0 || record.id == 0) {
                    record.id = id;
                    logWhenNew(record);
                }
                if (hwVersion != 0) {
                    markAnswered(record, values);
                }
            }
            return AddDone;
        }
    }

    DeviceInfo record;
    record.id = id;
    record.reserved = reserved;
    record.hwVersion = hwVersion;
    record.parentId = parentId;
    record.parentExt = parentExt;
    record.protocol = protocol;
    record.extCount = extCount;
    setName(record, name);
    record.fwMinor = fwMinor;
    record.fwMajor = fwMajor;
    record.features = features;
    // Starting at the limit makes the device due in the next probe pass: 4000 + 500 is capped to
    // 4000, which is not below the limit.
    record.silence = DeviceInfo::DefaultSilenceLimit;
    record.silenceLimit = DeviceInfo::DefaultSilenceLimit;
    // Without an id the state stays DEV_PLACEHOLDER, and the parent is then the only way to reach
    // the device.
    if (id != 0) {
        record.state = DEV_SILENT;
    } else if (!parentGiven) {
        return AddNoParent;
    }
    uint8_t largestIndex = 0;
    for (const DeviceInfo& known : devices_) {
        largestIndex = known.index > largestIndex ? known.index : largestIndex;
    }
    record.index = static_cast<uint8_t>(largestIndex + 1);
    if (devices_.append(record) != 0)
        return AddListFull;
    logWhenNew(record);
    return AddDone;
}

void DeviceRegistry::logWhenNew(const DeviceInfo& record)
{
    const uint32_t id = record.id; // packed field: copied, never referenced
    if (id == 0)
        return; // a placeholder, not a device yet
    const uint32_t* begin = logged_;
    const uint32_t* end = begin + loggedCount_;
    // Once 64 ids are held, further devices are added without a log line.
    if (std::find(begin, end, id) != end || loggedCount_ == MaxLogged)
        return;
    logged_[loggedCount_++] = id;
    qDebug("Device added: %X, Num Ext: %u, HW: %u,FW:%u.%u, Features:%u, Parent:[%u,%u]", record.id,
           record.extCount, record.hwVersion, record.fwMajor, record.fwMinor, record.features,
           record.parentId, record.parentExt);
}

DeviceInfo* DeviceRegistry::findDevice(uint32_t id)
{
    if (id == 0) {
        return nullptr;
    }
    for (DeviceInfo& record : devices_) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

int32_t DeviceRegistry::deviceState(uint32_t id)
{
    const DeviceInfo* record = findDevice(id);
    // 0 is also DEV_PLACEHOLDER, so the result alone does not tell an unknown id from a
    // placeholder.
    return record ? record->state : 0;
}

bool isSimulatedDeviceId(uint32_t id)
{
    // Id 0 falls in the low range, so a placeholder without an id does not count as a real device.
    return id <= 0xFFFF || id == SimulatedSatelliteId || id == SimulatedReceiverId ||
           id == SimulatedSecondReceiverId;
}

DeviceRegistry& deviceRegistry()
{
    static DeviceRegistry registry;
    return registry;
}
