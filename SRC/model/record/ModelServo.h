#pragma once

#include <cstdint>

class Model;

// The working values of one output channel, kept by the output stage
// (ModelRuntime::servos, one per channel): the servo test, the flight-mode
// fade, the trim terms of this tick and the outputs.
struct ServoRuntime
{
    enum TestFlag : uint8_t
    {
        TestUpwards = 0x01,
        TestRunning = 0x02,
    };

    // Starts the servo test with a sweep time in tenths of a second, from the
    // centre, moving upwards.
    void startTest(int16_t cycle);
    // Stops the servo test and centres its position.
    void stopTest();
    bool testRunning() const { return (testFlags & TestRunning) != 0; }

    int16_t testCycle = 0;
    uint8_t testFlags = TestUpwards;
    int16_t testPosition = 0; // also the flight-mode fade remainder
    int16_t transitionStep = 0;
    int16_t output = 0;
    int16_t preCurveOutput = 0;
    int16_t offsetSum = 0;
    int16_t trimSum = 0;
    int32_t trimMode = 0;
};

// One output channel: its output code, centre, travel, limits, slew times,
// correction curve, reverse, offset and fail-safe.
#pragma pack(push, 1)
struct ModelServo
{
    static constexpr int MaxServos = 24;
    static constexpr int CurvePoints = 13;
    static constexpr int16_t Unassigned = -1;
    // Output codes of the model file.
    static constexpr int16_t FirstFileCode = 256;
    static constexpr int16_t LastFileCode = 311;

    enum Flag : uint8_t
    {
        FlagReversed = 0x04,
    };

    // Every field at its default except `channel`, which stays.
    void reset();
    // The servo output stage (ServoOutputStage.cpp): value `value` of
    // function `functionId` through sequencer override, servo test, travel
    // and trim by the runtime's trimMode (with offsetSum and trimSum,
    // reversed when set), middle, the flight-mode fade over `delay` tenths
    // of a second (restarted with `restartFade`), servo speed, servo curve
    // and hard limits. Stores the new output in `live` and answers it.
    int16_t computeOutput(ServoRuntime& live, const Model& model, int16_t functionId, int32_t value,
                          int32_t dt, int32_t delay, bool restartFade) const;

    int16_t servoCode = Unassigned;
    int16_t middle = 0;
    int16_t maxPositive = 100;
    int16_t maxNegative = -100;
    int16_t maxPositiveLimit = 125;
    int16_t maxNegativeLimit = -125;
    int16_t failSafePos = 0;
    int16_t delayPositive = 0;
    int16_t delayNegative = 0;
    int8_t curve[CurvePoints] = {};
    int16_t offset = 0;
    uint8_t flags = 0;
    uint8_t channel = 0; // position in the servo list
};
#pragma pack(pop)
static_assert(sizeof(ModelServo) == 35);

// The function id that drives an output code: 1..42 name a function
// directly, 257..310 an output of a function; 0 for none.
int16_t sourceFunctionId(int32_t code);
