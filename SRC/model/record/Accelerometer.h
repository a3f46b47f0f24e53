#pragma once

#include "model/tick/ImuMix.h"

#include <cstdint>

// Settings of one accelerometer axis.
#pragma pack(push, 1)
struct AccelAxisSettings
{
    uint8_t filter = 1;     // 0..10
    uint16_t rate = 100;    // percent, 0..400
    uint8_t deadZone = 0;   // 0..100
    int8_t neutralZone = 0; // -90..90
};
#pragma pack(pop)
static_assert(sizeof(AccelAxisSettings) == 5);

// The model's accelerometer settings (axes x, y, z) and the working values
// of the angle mix, which are never stored.
struct AccelerometerSettings
{
    AccelAxisSettings axes[3];
    AccelMixState mix;
};
