#pragma once

#include "model/sounds/Sounds.h"

#include <cstdint>

// The two vibration motors and their patterns. Pattern 1 (motor 1) and 5
// (motor 2) give one 500 ms pulse, 2 and 6 one 200 ms pulse, 3 and 7 two and
// 4 and 8 three 200 ms pulses 200 ms apart. A motor runs at its vibration
// strength + 1 (levels 1..3) in its two bits of the output byte.
class VibrationSequencer
{
public:
    static constexpr int MotorCount = 2;

    // Starts pattern 1..8 with the motor switched on at once; any other
    // pattern stops both motors.
    void start(uint8_t pattern, const uint8_t strengths[MotorCount]);
    // Advances both motors by `elapsedMs`.
    void advance(int32_t elapsedMs, const uint8_t strengths[MotorCount]);

    // Bits 0-1 the level of motor 1, bits 2-3 the level of motor 2.
    uint8_t motorOutput() const { return output; }
    // Step of a motor (0 idle) and the ms left in it.
    uint8_t step(int motor) const { return steps[motor]; }
    int16_t stepTimer(int motor) const { return timers[motor]; }
    bool idle() const { return steps[0] == 0 && steps[1] == 0; }

private:
    void switchMotor(int motor, bool on, uint8_t strength);
    void advanceMotor(int motor, int32_t elapsedMs, uint8_t strength);

    uint8_t steps[MotorCount] = {};
    int16_t timers[MotorCount] = {};
    uint8_t output = 0;
};

// The sound output that drives the vibration motors of the settings record
// (Config::startVibration); other sounds are ignored.
class VibrationSoundOutput : public SoundOutput
{
public:
    bool startVibration(uint8_t pattern) override;
};

// Makes a VibrationSoundOutput the installed sound output.
void installVibrationOutput();
