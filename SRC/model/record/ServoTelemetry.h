#pragma once

#include <cstdint>

// One value a device on the serial bus reports in its telemetry stream. The
// same record serves the model's 16 servo-telemetry entries (shown as
// parameters 1..16 of the built-in sensor 14), the telemetry decoder's sensor
// list, the servo-telemetry screens, the telemetry log and the displayed
// items; the values received are the entries' runtime (ServoTelemetryRuntime).
// The decoder's record of a device itself has number (`extra`) 0, addr
// (`valueOffset`) 255, width 0 and protocol 0, the device's name as its label
// and an empty unit.
#pragma pack(push, 1)
struct ServoTelemetryItem
{
    static constexpr int Count = 16;
    static constexpr int HeaderSize = 7; // answer header before valueOffset counts
    static constexpr uint8_t WidthMask = 0x0F;
    static constexpr uint8_t KeptTypeBits = 0xE0;
    static constexpr uint8_t NoValue = 0xFF;
    static constexpr int LabelLength = 44;
    static constexpr int UnitLength = 4;
    static constexpr uint8_t DeviceRecordOffset = 255; // addr of a device's own record

    uint32_t deviceId = 0;   // 0 = empty entry
    uint8_t index = 0;       // pin: the device's port the value belongs to; 0 = empty entry
    uint8_t answerKey = 0;   // protocol version of the device's telemetry
    uint8_t extra = 0;       // number: 1-based position in the device's description list
    uint8_t valueOffset = 0; // addr: offset of the value within the packet's values
    uint8_t valueType = 0;   // bits 0-3 width (1, 2, 4)
    uint8_t decimals = 0;
    char label[LabelLength + 1] = {};
    char unit[UnitLength + 1] = {};

    // Every field 0 except bits 5-7 of `valueType`.
    void clear();
    // clear(), then the device, its index byte and the answer key.
    void set(uint32_t device, uint8_t deviceIndex, uint8_t key);
    // A device and an index are set.
    bool inUse() const { return deviceId != 0 && index != 0; }
    uint8_t width() const { return valueType & WidthMask; }
};
#pragma pack(pop)
static_assert(sizeof(ServoTelemetryItem) == 60);

// The values received for a servo-telemetry entry
// (ModelRuntime::servoTelemetry, parallel to Model::servoTelemetry).
struct ServoTelemetryRuntime
{
    uint8_t age = ServoTelemetryItem::NoValue; // 0 once a value was received
    bool received = false;                     // the extremes hold values
    uint8_t value[4] = {};                     // signed, of the entry's width, little end first
    int16_t minimum = 0;                       // widths 1 and 2 only
    int16_t maximum = 0;

    // The current value read at `width`: 1 and 2 bytes signed, anything else
    // as 32 bits.
    int32_t numericValue(uint8_t width) const;
    // Stores a value of `width` from `bytes` (little end first; a width other
    // than 1, 2 or 4 stores 0), marks it received (age 0) and widens the
    // extremes for widths 1 and 2 (both start at the first value). `bytes`
    // holds at least the 1, 2 or 4 bytes of a value of that width.
    void receiveValue(uint8_t width, const uint8_t* bytes);
};
