/*
 * Keeps the telemetry entries of a model together with the values received for them. An entry
 * describes where a value comes from, while the runtime at the same number holds its raw bytes and
 * extremes, so replacing an entry also resets its runtime.
 */
#include "model/record/ServoTelemetry.h"

#include "model/record/Model.h"

#include <algorithm>
#include <cstring>

void ServoTelemetryItem::clear()
{
    // Saved first because the assignment below resets the whole record.
    const uint8_t keptType = valueType & KeptTypeBits;
    *this = ServoTelemetryItem();
    valueType = keptType;
}

void ServoTelemetryItem::set(uint32_t device, uint8_t deviceIndex, uint8_t key)
{
    // Must come before the assignments, which it would otherwise wipe.
    clear();
    deviceId = device;
    index = deviceIndex;
    answerKey = key;
}

int32_t ServoTelemetryRuntime::numericValue(uint8_t width) const
{
    switch (width) {
    case 1:
        return static_cast<int8_t>(value[0]);
    case 2:
        // The cast restores the sign: bytes FF FF give -1, not 65535.
        return static_cast<int16_t>(value[0] | value[1] << 8);
    default:
        return static_cast<int32_t>(
            static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
            static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24);
    }
}

void ServoTelemetryRuntime::receiveValue(uint8_t width, const uint8_t* bytes)
{
    const uint8_t size = width;
    // Read before received is set below, so the first value starts both extremes instead of being
    // compared with their initial 0.
    const bool first = !received;
    std::memset(value, 0, sizeof value);
    if (size == 1 || size == 2 || size == 4) {
        std::memcpy(value, bytes, size);
    }
    age = 0;
    received = true;
    if (size == 1 || size == 2) {
        const auto v = static_cast<int16_t>(numericValue(size));
        minimum = first ? v : std::min(minimum, v);
        maximum = first ? v : std::max(maximum, v);
    }
}

ServoTelemetryItem* Model::servoTelemetryItem(int number)
{
    if (number < 0 || number >= ServoTelemetryItem::Count) {
        return nullptr;
    }
    return &servoTelemetry[number];
}

int Model::setServoTelemetryItem(int number, const ServoTelemetryItem& record)
{
    ServoTelemetryItem* entry = servoTelemetryItem(number);
    if (!entry) {
        return 0;
    }
    *entry = record;
    // Old extremes belong to the replaced entry and must not mix with the new one's values.
    runtime.servoTelemetry[number] = ServoTelemetryRuntime();
    return 1;
}

ServoTelemetryItem* Model::findServoTelemetry(const ServoTelemetryItem& record)
{
    for (ServoTelemetryItem& entry : servoTelemetry) {
        // These three fields identify a value; label, unit and width may differ.
        if (entry.deviceId == record.deviceId && entry.index == record.index &&
            entry.valueOffset == record.valueOffset) {
            return &entry;
        }
    }
    return nullptr;
}
