#pragma once

#include <cstdint>

// One control of the control layout recorded in the model file.
#pragma pack(push, 1)
struct ModelControlSetup
{
    static constexpr int MaxSetups = 26;

    int16_t id = 0;
    int32_t conType = 0;
    int32_t reqPos = 0; // 0 none, 1 low, 2 high, 3 middle
    uint8_t buttMem = 0;
    int16_t swOn = 3000;
    int16_t swOff = -3000;
};
#pragma pack(pop)
static_assert(sizeof(ModelControlSetup) == 15);
