#pragma once

#include "model/record/RecordDefaults.h"

#include <cstdint>

class Model;

// The working values of one free mix, kept by the free-mix evaluation
// (ModelRuntime::freeMixes, parallel to the free-mix list).
struct FreeMixRuntime
{
    int16_t switchFade = 0;
    int16_t slewedMaster = 0;
    int16_t slewedMirroredMaster = 0;
    int16_t mixResult = 0;
    int16_t mirroredMixResult = 0;
};

// One free mix of the model: the master function mixed into the slave. Its
// values per flight mode are FunctionMix records.
#pragma pack(push, 1)
struct FreeMix
{
    static constexpr int MaxMixes = 30;

    enum Flag : uint8_t
    {
        FlagGlobal = 0x01,
        FlagAsymmetricThrottle = 0x02,
    };

    int16_t masterId = 0;
    int16_t slaveId = 0;
    uint8_t flags = FlagGlobal | FlagAsymmetricThrottle;
};
#pragma pack(pop)
static_assert(sizeof(FreeMix) == 5);

// The values of one free mix in one flight mode.
#pragma pack(push, 1)
struct FunctionMix
{
    enum Option : uint8_t
    {
        OptionDirection = 0x01,
        OptionMasterLinkMask = 0x06,
        OptionSlaveLinkMask = 0x18,
        OptionMasterTrim = 0x20,
        OptionSlaveRate = 0x40,
        OptionSlaveDifferential = 0x80,
    };

    // One tick of free mix `mix` with these values (FreeMixEvaluation.cpp):
    // slews the switch and the master, shapes the master by the curve (and
    // the slave's dual rate with S-DR), scales it by intensity and switch,
    // adds it to the slave's linked values (S-Link) and keeps the results in
    // `live`, the mix's runtime. Nothing happens when the slave function does
    // not exist.
    void evaluate(int32_t dt, const FreeMix& mix, FreeMixRuntime& live, Model& model);
    // The contribution of a mix with the results `live` to output position
    // k (0..3) of a slave with `count` outputs, first side or mirrored side.
    int32_t scaledInput(const FreeMixRuntime& live, int k, int count, bool first) const;

    int8_t intensity = 0;
    uint8_t delayPos = 0;
    uint8_t delayNeg = 0;
    uint8_t switchDelayPos = 0;
    uint8_t switchDelayNeg = 0;
    uint8_t options = OptionDirection | OptionSlaveDifferential;
    int8_t slaveOutput[4] = {100, 100, 100, 100};
    int8_t slaveOutputNeg[4] = {100, 100, 100, 100};
    int32_t curveType = 0;
    uint8_t smoothCurve = 0;
    int8_t curvePointsIn[9] = {};
    int8_t curvePointsOut[9] = {};
    SwitchItem mixSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowedNoVoice);
};
#pragma pack(pop)
static_assert(sizeof(FunctionMix) == 44);
