#pragma once

#include <cstdint>

// One power LED parameter: kind 1 holds a byte value, kind 2 a value with
// an identifier (the power board's parameter number), kind 0 is unused.
#pragma pack(push, 1)
struct PowerLedParam
{
    uint8_t kind = 0;
    uint8_t identifier = 0; // or the byte value for kind 1
    uint8_t value = 0;
    uint8_t changed = 0; // set by set(); the power board's sender would clear it
};
#pragma pack(pop)
static_assert(sizeof(PowerLedParam) == 4);

// The power LED parameters of the settings: 2 preview colour, 3 preview
// state, 4 colour when switched on, 5 while charging, 6 when charged,
// 7 intensity; 8 and 9 unused. Firmware thread only.
class PowerLedParams
{
public:
    static constexpr int Count = 10;

    // Every parameter at its default.
    PowerLedParams();

    // Parameter `index` (0..9).
    PowerLedParam& operator[](int index) { return params_[index]; }
    const PowerLedParam& operator[](int index) const { return params_[index]; }

    // Stores the value by the parameter's kind (kind 1 the byte value, kind
    // 2 the value, other kinds nothing) and sets its changed flag; an index
    // outside 0..9 is ignored.
    void set(int index, uint8_t value);
    // The byte value (kind 1), the value (kind 2), else 0; 0 outside 0..9.
    uint8_t get(int index) const;

private:
    PowerLedParam params_[Count];
};
static_assert(sizeof(PowerLedParams) == 40);
