#pragma once

#include <cstdint>

// The per-tick output step (Model::processOutputs, OutputProcessing.cpp):
// function values (with the trainer link), model-type specials, free mixes
// and the servo loop. The results stay in each ModelFunction's output and
// each ModelServo's output.

// The step's scratch values: one per function while the function values are
// computed (in student mode the channels sent to the teacher), then one per
// servo. Writing past the count grows it with zeros; writes at or past
// Capacity are dropped.
struct OutputFrame
{
    static constexpr int Capacity = 32;

    void clear() { count = 0; }
    void set(int index, int32_t value);
    void append(int32_t value) { set(count, value); }
    // The value at `index`; 0 at or past the count.
    int16_t at(int index) const;

    int16_t values[Capacity] = {};
    uint8_t count = 0;
};

// Wireless modes of the system settings (Config::wirelessMode).
namespace WirelessMode {
inline constexpr int32_t Default = 0;
inline constexpr int32_t Student = 1;
inline constexpr int32_t TeacherRadio = 2;
inline constexpr int32_t TeacherPpm = 4;
} // namespace WirelessMode

// Set by every pass of the output step: some function took its input from
// the trainer link. SwitchItem then reads the emulated controls.
bool trainerLinkActive();
void setTrainerLinkActive(bool active);

// One output step of the running model (appConfig().model) with its own
// scratch frame; the caller holds the model lock.
void processRunningModelOutputs(int32_t dt);
