#pragma once

#include <cstdint>

class Model;

// Run-time state around the model's alarms (the alarm list and its
// operations are members of Model, implemented in Alarms.cpp).

// Pacing of Model::updateAlarms, kept for the program run.
struct AlarmPacing
{
    static constexpr int32_t PauseMs = 1000;

    // Milliseconds until the next check; set after every alarm toast.
    int32_t pauseMs = 0;
    // Index of the alarm that fired last; the next round starts after it.
    int lastIndex = 0;
    // A Morse toast was shown on the previous pass.
    bool morseShown = false;
};

AlarmPacing& alarmPacing();

// The receiver voltage in hundredths of a volt that the alarms and the
// announcements watch: receiver 1's; with double path ("HF-Double") by
// "Dbl-Mode" receiver 1's (1), receiver 2's (2) or the lower one (0, 3).
int32_t watchedReceiverVoltage(const Model& model);
