/*
 * Checks the timing of vibration patterns on two motors by stepping a sequencer through 20 ms
 * ticks and writing its output as a string of on and off marks. Expected strings are built from
 * pulse lengths, so a test compares whole time lines. The last test goes through the sound output
 * and the shared settings instead, and has to undo both.
 */
#include "model/tick/Vibration.h"
#include "model/sounds/Sounds.h"
#include "model/system/Config.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Tick = 20;
const uint8_t Strengths[VibrationSequencer::MotorCount] = {1, 2};

// The motor's on/off trace in 20 ms ticks ('#' on, '.' off) over `ms`.
std::string trace(uint8_t pattern, int motor, int ms)
{
    // The output is sampled before each advance, so the first mark shows the state right after
    // start. Each motor has two bits, hence the shift by 2 * motor.
    VibrationSequencer motors;
    motors.start(pattern, Strengths);
    std::string out;
    for (int t = 0; t < ms; t += Tick) {
        out += ((motors.motorOutput() >> (2 * motor)) & 3) ? '#' : '.';
        motors.advance(Tick, Strengths);
    }
    return out;
}

// Lengths should be multiples of the tick, since the division drops any rest: 500 ms gives 25
// marks.
std::string pulses(std::initializer_list<std::pair<char, int>> parts)
{
    std::string out;
    for (const auto& [c, ms] : parts)
        out += std::string(ms / Tick, c);
    return out;
}

TEST(VibrationTest, PatternsGiveTheirPulsesOnTheirMotor)
{
    struct Case
    {
        uint8_t pattern;
        int motor;
        std::string expected;
    };
    const Case cases[] = {
        {1, 0, pulses({{'#', 500}, {'.', 500}})},
        {2, 0, pulses({{'#', 200}, {'.', 800}})},
        {3, 0, pulses({{'#', 200}, {'.', 200}, {'#', 200}, {'.', 400}})},
        {4, 0, pulses({{'#', 200}, {'.', 200}, {'#', 200}, {'.', 200}, {'#', 200}, {'.', 200}})},
        {5, 1, pulses({{'#', 500}, {'.', 500}})},
        {7, 1, pulses({{'#', 200}, {'.', 200}, {'#', 200}, {'.', 400}})},
        {3, 1, pulses({{'.', 1000}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trace(c.pattern, c.motor, int(c.expected.size()) * Tick), c.expected)
            << int(c.pattern);
}

// The last pulse ends at 600 ms (200 on, 200 off, 200 on); the sequence counts as running for 200
// ms more.
TEST(VibrationTest, PatternThreeIsIdleAt800Ms)
{
    VibrationSequencer motors;
    motors.start(3, Strengths);
    for (int t = 0; t < 800; t += Tick)
        motors.advance(Tick, Strengths);
    EXPECT_TRUE(motors.idle());
    EXPECT_EQ(motors.motorOutput(), 0);
}

TEST(VibrationTest, LevelsAreStrengthPlusOneInTheMotorsBits)
{
    VibrationSequencer motors;
    motors.start(2, Strengths);
    motors.start(6, Strengths);
    // Strengths 1 and 2 become levels 2 and 3. Starting the second motor leaves the first one
    // running.
    EXPECT_EQ(motors.motorOutput(), 0x02 | (0x03 << 2));
}

TEST(VibrationTest, OtherPatternStopsBothMotors)
{
    VibrationSequencer motors;
    motors.start(1, Strengths);
    motors.start(8, Strengths);
    motors.start(0, Strengths);
    EXPECT_TRUE(motors.idle());
    EXPECT_EQ(motors.motorOutput(), 0);
    EXPECT_EQ(motors.stepTimer(0), 0);
    EXPECT_EQ(motors.stepTimer(1), 0);
}

TEST(VibrationTest, InstalledOutputStartsTheSettingsMotors)
{
    Config& config = appConfig();
    installVibrationOutput();
    SoundCue cue;
    cue.vibration = 4;
    playVoiceMessage(cue, 0);
    EXPECT_EQ(config.vibrationMotors.step(0), 1);
    // The settings object and the installed output outlive this test, so the motors are stopped
    // and the output removed for the tests that follow.
    config.startVibration(0);
    setSoundOutput(nullptr);
}

} // namespace
