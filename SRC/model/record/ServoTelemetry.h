#pragma once

#include <cstdint>

// One servo-telemetry entry: a single value taken from the answers of one
// device, shown as parameter 1..16 of the built-in sensor 14. The model holds
// 16 of them inline; the values received are their runtime
// (ServoTelemetryRuntime).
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

    uint32_t deviceId = 0; // 0 = empty entry
    uint8_t index = 0;     // device index byte of the answer; 0 = empty entry
    uint8_t answerKey = 0;
    uint8_t extra = 0; // stored and saved only
    uint8_t valueOffset = 0;
    uint8_t valueType = 0; // bits 0-3 width (1, 2, 4)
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
