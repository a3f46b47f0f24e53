/*
 * Holds the ten power LED parameters, filled from a default table, and hides from callers of set
 * and get which byte of a record carries the value for its kind.
 */
#include "model/system/PowerLedParams.h"

namespace {
constexpr uint8_t KindByte = 1;
constexpr uint8_t KindValue = 2;

constexpr PowerLedParam defaultParams[PowerLedParams::Count] = {
    {KindByte, 0, 0, 0},   {KindValue, 0, 0, 0},  {KindValue, 1, 0, 0},  {KindValue, 2, 0, 0},
    {KindValue, 11, 5, 0}, {KindValue, 12, 2, 0}, {KindValue, 13, 1, 0}, {KindValue, 20, 255, 0},
    {0, 0, 0, 0},          {0, 0, 0, 0},
};

bool validIndex(int index)
{
    return index >= 0 && index < PowerLedParams::Count;
}
} // namespace

PowerLedParams::PowerLedParams()
{
    for (int i = 0; i < Count; ++i)
        params_[i] = defaultParams[i];
}

void PowerLedParams::set(int index, uint8_t value)
{
    if (!validIndex(index))
        return;
    PowerLedParam& param = params_[index];
    // Kind 1 keeps its byte in the identifier field. For kind 2 the identifier stays fixed: set(7,
    // 100) turns {2, 20, 255, 0} into {2, 20, 100, 1}.
    if (param.kind == KindByte)
        param.identifier = value;
    else if (param.kind == KindValue)
        param.value = value;
    // Marked even when the value is the same as before.
    param.changed = 1;
}

uint8_t PowerLedParams::get(int index) const
{
    if (!validIndex(index))
        return 0;
    const PowerLedParam& param = params_[index];
    if (param.kind == KindByte)
        return param.identifier;
    if (param.kind == KindValue)
        return param.value;
    return 0;
}
