#pragma once

#include "platform/Vector.h"

#include <cstdint>

// One telemetry item of the model: one parameter of one sensor device, with
// its label, unit and latest value.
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
        FlagHasValues = 0x02,
        FlagNewValue = 0x04,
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
    int32_t value = 0;
    int32_t shownValue = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t reservedValue = 0;
    uint8_t age = NoValue;
    uint8_t unitIndex = 0;
};
#pragma pack(pop)
static_assert(sizeof(Telemetry) == 84);

// Telemetry lists are ordered by sensor id, then parameter.
template <> struct VectorOrder<Telemetry>
{
    static int compare(const Telemetry& a, const Telemetry& b)
    {
        if (a.sensorId != b.sensorId) {
            return a.sensorId < b.sensorId ? -1 : 1;
        }
        return static_cast<int>(a.param) - static_cast<int>(b.param);
    }
};
