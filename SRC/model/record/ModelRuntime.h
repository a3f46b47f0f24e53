#pragma once

#include "model/record/AlarmSound.h"
#include "model/record/EventSound.h"
#include "model/record/FreeMix.h"
#include "model/record/LogicSwitch.h"
#include "model/record/LuaControl.h"
#include "model/record/ModelFunction.h"
#include "model/record/ModelServo.h"
#include "model/record/Sequencer.h"
#include "model/record/ServoTelemetry.h"
#include "model/record/TelCommand.h"
#include "model/record/Telemetry.h"
#include "model/record/TelemetryControl.h"
#include "model/record/Timer.h"
#include "model/record/VoiceTelemetry.h"

#include <cstdint>

// The working state of the running model: what the per-tick processing
// computes and keeps between ticks, never written to the model file. It
// lives beside the record (Model::runtime), item state in arrays parallel to
// the record's lists; Model::clear, Model::load and
// Model::copyFrom reset it to these defaults.
struct ModelRuntime
{
    enum RunState : int32_t
    {
        RunNone = 0,
        RunLoaded = 1,
        RunStarting = 2,
        RunReady = 3,
        RunRunning = 4,
    };

    static constexpr int AutotrimCountdowns = 4;
    static constexpr int StepTrims = 2;
    static constexpr int16_t ThrottleLimitIdle = -4000;
    // No flight mode announced yet: index 64, switch off.
    static constexpr uint8_t NoAnnouncedFlightMode = 64;

    int32_t runState = RunNone;

    // --- Flight modes ---
    int32_t activeFlightMode = 0;
    int32_t previousFlightMode = -1;
    // Last announced flight-mode index, bit 7 announcement switch on.
    uint8_t flightModeAnnounceState = NoAnnouncedFlightMode;

    // --- Trims ---
    // Set to 5 when a control of trim 5 or 6 changes state, counted down by
    // one each tick; the screens show the trims while it is above 0.
    uint8_t trimActivityCounter = 0;
    // Last state of the step controls of trims 5 and 6: 0, 1 up, -1 down.
    int8_t trimControlStates[StepTrims] = {};
    int16_t autotrimCountdowns[AutotrimCountdowns] = {};

    // --- Control values of the mixers ---
    int16_t brakeValue = 0;
    int16_t brakeAdjustValue = 0;
    int16_t throttleLimitValue = ThrottleLimitIdle;
    // Ticks the throttle is held at idle after start-up or an alarm.
    uint8_t throttleIdleHold = 0;
    uint8_t snapRollDirection = 0; // 0..3
    int16_t snapRollValue = 0;     // 0..4000
    // Function whose input the servo setup screen holds, 0 = none.
    int16_t heldFunctionId = 0;

    // --- Requests, commands and alarm frames ---
    // The controls-assignment form is wanted.
    int16_t controlsAssignRequest = 0;
    // Send cursor of the command sender.
    uint8_t commandState = 0;
    // Alarm codes of the short alarm frames.
    uint32_t morseAlarmCode = 0;
    uint8_t terminalAlarmCode = 0;
    uint8_t terminalAlarmAge = 0;

    VarioRuntime vario;
    VoiceOutputRuntime voiceOutput;

    // --- Per item, parallel to the record's lists ---
    ServoRuntime& servo(const ModelServo& record) { return servos[record.channel]; }
    const ServoRuntime& servo(const ModelServo& record) const { return servos[record.channel]; }

    LogicSwitchRuntime logicSwitches[LogicSwitch::Count];
    ServoRuntime servos[ModelServo::MaxServos];
    FunctionRuntime functions[ModelFunction::MaxFunctions];
    FreeMixRuntime freeMixes[FreeMix::MaxMixes];
    SequencerRuntime sequencers[Sequencer::Count];
    CommandRuntime commands[Command::MaxCommands];
    TelemetryControlRuntime telemetryControls[TelemetryControl::Count];
    TimerRuntime timers[Timer::MaxTimers];
    EventSoundRuntime eventSounds[EventSound::MaxSounds];
    SoundOfControlRuntime controlSounds[SoundOfControl::Count];
    AlarmRuntime alarms[AlarmSound::MaxAlarms];
    LuaControlRuntime luaControls[LuaControl::Count];
    ServoTelemetryRuntime servoTelemetry[ServoTelemetryItem::Count];
    TelemetryRuntime telemetryItems[Telemetry::MaxItems];
};
