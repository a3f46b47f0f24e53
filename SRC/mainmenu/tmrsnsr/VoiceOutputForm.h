#pragma once

#include "gui/Form.h"
#include "model/record/Timer.h"
#include "platform/String.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;
class Model;
class Row;
class Selectbox;
class TextLabel;

// The Voice Output screen of the running model: the timer announced by its
// switch (with the previous lap of a lap timer), the interval and switches of
// the repeated and triggered telemetry announcements, and the entries to the
// per-value settings and to the single announcements. Every change is
// written into the model at once; a change of the timer, a switch or the
// interval restarts the repeat interval, which F1 shows in seconds.
class VoiceOutputForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 200;

    VoiceOutputForm();

    bool handleEvent(int event, int repeat) override;
    // F1's seconds; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    Selectbox* timerBox = nullptr;
    Inputbox* timerSwitchBox = nullptr;
    Row* previousLapRow = nullptr;
    Buttonbox* previousLapBox = nullptr;
    Intbox* intervalBox = nullptr;
    Inputbox* repeatSwitchBox = nullptr;
    Inputbox* triggerSwitchBox = nullptr;
    TextLabel* prioritiesEntry = nullptr;
    TextLabel* singleEntry = nullptr;

private:
    void buildTimerRows();
    void buildTelemetryRows();
    void buildEntries();
    // Fills the widgets from the model (a timer id naming no timer is
    // cleared) without storing anything.
    void load();
    // Stores the timer, the switches and the interval; restarts the interval.
    void store();
    // Shows the previous-lap row only for a Laps timer (0: none chosen).
    void showPreviousLap(bool lapTimer);

    Model* model_;
    bool loading_ = false;
    int timerCount_ = 0;
    int16_t timerIds_[Timer::MaxTimers] = {};
    uint8_t timerTypes_[Timer::MaxTimers] = {};
    String timerLabels_[Timer::MaxTimers];
    const String* timerItems_[Timer::MaxTimers + 1] = {};
    String seconds_;
    String elapsedText_;
};
