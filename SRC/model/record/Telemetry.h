#pragma once

#include "platform/Vector.h"

#include <cstdint>

// One telemetry item of the model: one parameter of one sensor device, with
// its label and unit. The values received are its runtime
// (TelemetryRuntime).
#pragma pack(push, 1)
struct Telemetry
{
    static constexpr int MaxItems = 80;
    static constexpr int LabelSize = 45;
    static constexpr int UnitSize = 5;
    static constexpr uint8_t NoValue = 0xFF;

    enum Flag : uint8_t
    {
        FlagLog = 0x01,
        FlagAnnounceOnTrigger = 0x08,
        FlagRepeatAnnouncement = 0x10,
        FlagUtf8 = 0x20,
        FlagTranslated = 0x40,
        FlagUserLabel = 0x80,
    };

    uint32_t sensorId = 0; // 0 = empty record
    uint8_t param = 0;
    uint8_t flags = FlagLog;
    uint8_t priority = 0;
    uint8_t reserved[3] = {};
    char label[LabelSize] = {};
    char unit[UnitSize] = {};
    uint8_t decimals = 0;
    uint8_t dataType = 0;
    uint8_t unitIndex = 0;

    // Data types whose value is not a plain number.
    static constexpr uint8_t TypeDateTime = 5;
    static constexpr uint8_t TypeGps = 9;

    // A new record: everything zero or empty, flags "log".
    void reset();
    void resetFor(uint32_t sensor, uint8_t parameter);
    // The unit text to show under `unitIndex` (device text); the stored unit
    // when the index is past its table or the unit has none.
    const char* displayUnit() const;
};
#pragma pack(pop)
static_assert(sizeof(Telemetry) == 63);

// The values received for a telemetry item (ModelRuntime::telemetryItems,
// parallel to Model::telemetryItems; Model::telemetryRuntime finds an
// item's).
struct TelemetryRuntime
{
    int32_t value = 0;
    // What the screens show, taken from `value` at their refresh.
    int32_t shownValue = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    uint8_t age = Telemetry::NoValue; // 0 at a new value
    bool hasValues = false;           // values arrived since the last clear
    bool newValue = false;            // set by every new value

    bool isFresh() const { return age != Telemetry::NoValue; }
    // Stores a decoded value `v` of data type `type` with `places` decimals,
    // which become the item's: the first value since the last clear sets
    // minimum, maximum and the shown value; later ones rescale minimum and
    // maximum to the new decimals before widening them.
    void setValue(Telemetry& item, uint8_t type, int32_t v, uint8_t places);
    // Forgets the values (a GPS position keeps its coordinates).
    void clearValues(const Telemetry& item);
};

// A copy of a telemetry item with its values.
struct TelemetrySample
{
    Telemetry item;
    TelemetryRuntime values;
};

// Lookup key of a telemetry list.
struct TelemetryKey
{
    uint32_t sensorId;
    uint8_t param;
};

// Telemetry lists are ordered by sensor id, then parameter.
template <> struct VectorOrder<Telemetry>
{
    static int compareKey(const TelemetryKey& key, const Telemetry& element)
    {
        const uint32_t sensorId = element.sensorId;
        if (key.sensorId != sensorId) {
            return key.sensorId < sensorId ? -1 : 1;
        }
        return static_cast<int>(key.param) - static_cast<int>(element.param);
    }
    static int compare(const Telemetry& a, const Telemetry& b)
    {
        if (a.sensorId != b.sensorId) {
            return a.sensorId < b.sensorId ? -1 : 1;
        }
        return static_cast<int>(a.param) - static_cast<int>(b.param);
    }
};
