/*
 * Plays pulse patterns on two motors by counting down a step timer for each. Starting a pattern
 * sets one motor's step, timer and bits in the shared output byte; advance() then takes off the
 * elapsed time and, when a timer runs out, moves that motor on until it is idle.
 * Config::startVibration supplies the strengths, and the installed sound output passes patterns to
 * it.
 */
#include "model/tick/Vibration.h"

#include "model/system/Config.h"

namespace {

constexpr int16_t LongPulseMs = 500;
constexpr int16_t StepMs = 200;
constexpr int PatternsPerMotor = 4;
constexpr int BitsPerMotor = 2;
constexpr uint8_t MotorBits = 0x03;

// First step of patterns 1..4: one long pulse, one, two or three short ones.
constexpr uint8_t FirstStep[PatternsPerMotor] = {7, 5, 3, 1};
constexpr uint8_t LongPulseStep = 7;

VibrationSoundOutput vibrationOutput;

} // namespace

void VibrationSequencer::switchMotor(int motor, bool on, uint8_t strength)
{
    const int shift = motor * BitsPerMotor;
    // Clearing just this motor's two bits leaves the other motor's level alone; strength 2 on
    // motor index 1 then gives 3 << 2, or 0x0C.
    output = static_cast<uint8_t>(output & ~(MotorBits << shift));
    if (on)
        output = static_cast<uint8_t>(output | (((strength + 1) & MotorBits) << shift));
}

void VibrationSequencer::start(uint8_t pattern, const uint8_t strengths[MotorCount])
{
    if (pattern < 1 || pattern > MotorCount * PatternsPerMotor) {
        for (int motor = 0; motor < MotorCount; ++motor) {
            steps[motor] = 0;
            timers[motor] = 0;
            switchMotor(motor, false, 0);
        }
        return;
    }
    // Pattern 7 gives motor index 1 and first step 3: pulse 3, pause 4, pulse 5, pause 6, then
    // idle. The other motor's state is untouched.
    const int motor = (pattern - 1) / PatternsPerMotor;
    steps[motor] = FirstStep[(pattern - 1) % PatternsPerMotor];
    timers[motor] = steps[motor] == LongPulseStep ? LongPulseMs : StepMs;
    switchMotor(motor, true, strengths[motor]);
}

void VibrationSequencer::advanceMotor(int motor, int32_t elapsedMs, uint8_t strength)
{
    if (timers[motor] > 0)
        timers[motor] = static_cast<int16_t>(timers[motor] - elapsedMs);
    if (timers[motor] > 0 || steps[motor] == 0)
        return;
    const uint8_t current = steps[motor];
    // Step 6 is the pause after the last short pulse and step 7 the long pulse, so both end the
    // pattern.
    if (current >= 6) {
        steps[motor] = 0;
        timers[motor] = 0;
        switchMotor(motor, false, strength);
        return;
    }
    // Odd steps are pulses that end, even steps pauses before the next pulse.
    switchMotor(motor, current % 2 == 0, strength);
    steps[motor] = static_cast<uint8_t>(current + 1);
    // Time past the end of a step is dropped, and one call moves a motor by one step at most.
    timers[motor] = StepMs;
}

void VibrationSequencer::advance(int32_t elapsedMs, const uint8_t strengths[MotorCount])
{
    for (int motor = 0; motor < MotorCount; ++motor)
        advanceMotor(motor, elapsedMs, strengths[motor]);
}

void Config::startVibration(uint8_t pattern)
{
    const uint8_t strengths[VibrationSequencer::MotorCount] = {vibrationStrength1,
                                                               vibrationStrength2};
    vibrationMotors.start(pattern, strengths);
}

bool VibrationSoundOutput::startVibration(uint8_t pattern)
{
    appConfig().startVibration(pattern);
    return true;
}

void installVibrationOutput()
{
    setSoundOutput(&vibrationOutput);
}
