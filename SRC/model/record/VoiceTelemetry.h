#pragma once

#include "model/record/FixedString.h"
#include "model/record/RecordDefaults.h"

#include <cstdint>

class Model;

// One voice output: a telemetry value announced when its switch triggers.
#pragma pack(push, 1)
struct VoiceTelemetry
{
    static constexpr int MaxOutputs = 10;
    // Bit 0 at run time: said since the switch came on (not stored).
    static constexpr uint8_t KindAlways = 0x01;
    static constexpr uint8_t KindMask = 0x0E; // announcement kind 0..4
    static constexpr int KindShift = 1;

    uint32_t sensorId = 0;
    uint8_t param = 0;
    SwitchItem triggerSwitch;
    uint8_t kind = KindAlways;

    // The announcement kind 0..4 ("T").
    uint8_t announcementKind() const { return (kind & KindMask) >> KindShift; }
};
#pragma pack(pop)
static_assert(sizeof(VoiceTelemetry) == 13);

// The voice settings of the timers and the receiver values ("Voice").
#pragma pack(push, 1)
struct VoiceSettings
{
    int16_t timerId = 0;
    SwitchItem timerSwitch;
    uint8_t timerPrevious = 0;
    uint8_t timeout = 30; // 0..250
    SwitchItem repeatSwitch;
    SwitchItem triggerSwitch;
    // Receiver voltage bits 0-3, antenna A1 bits 4-5, antenna A2 bits 6-7.
    uint8_t valueFlags = 0;
    uint8_t levels = 0; // bits 0-1 A1 level, bits 2-3 A2 level
};
#pragma pack(pop)

// Where the voice settings keep each of their three receiver values (U Rx,
// A1, A2): the repeat and trigger bits in the value flags, and a two-bit
// level in the value flags or in the level byte.
struct ReceiverValueBits
{
    uint8_t repeatBit;
    uint8_t triggerBit;
    bool levelInFlags;
    int levelShift;
};
inline constexpr int ReceiverValueCount = 3;
inline constexpr uint8_t ReceiverValueLevelMask = 0x03;
inline constexpr ReceiverValueBits ReceiverValueLayout[ReceiverValueCount] = {
    {0x02, 0x01, true, 2},
    {0x20, 0x10, false, 0},
    {0x80, 0x40, false, 2},
};

// What the voice output keeps between ticks (never stored). A sequence runs
// while currentId or currentParam is not 0.
struct VoiceOutputRuntime
{
    // Switch states of the last tick; on at first, so a switch already on
    // when the model starts does not count as turned on.
    uint8_t previousTimerOn = 1;
    uint8_t previousTriggerOn = 1;
    uint8_t previousRepeatOn = 1;
    uint8_t triggerPending = 0; // a sequence start waits for the next tick
    uint8_t repeatDue = 0;      // the running sequence is a repeat sequence
    int32_t currentId = 0;      // sensor id said last; 0 for U Rx, A1, A2
    uint8_t currentParam = 0;   // its parameter; 1 U Rx, 2 A1, 3 A2 with id 0
    int32_t elapsedMs = 0;      // counted towards the repeat interval
};

// One of the three vario settings.
#pragma pack(push, 1)
struct VarioSetting
{
    uint8_t enabled = 0;
    uint32_t sensorId = 0;
    uint8_t sensorParam = 0;
    int32_t deadZonePositive = 0;
    int32_t deadZoneNegative = 0;
    int32_t minimum = -10;
    int32_t center = 0;
    int32_t maximum = 10;
    uint8_t settingDecimals = 0; // 0..5
};
#pragma pack(pop)
static_assert(sizeof(VarioSetting) == 27);

// The vario: a climb or sink rate turned into a tone level -100..100.
#pragma pack(push, 1)
struct Vario
{
    static constexpr int Settings = 3;

    enum Mode : int32_t
    {
        ModeOff = 0,
        ModeAlarmCodes = 1,
        ModeSensor = 2,
        ModeLua = 3,
    };

    static constexpr int16_t LevelMax = 100;
    static constexpr int16_t LevelMin = -100;

    int32_t varioMode = ModeOff;
    SwitchItem settingSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    VarioSetting settings[Settings];

    // Setting 0..2; callers pass only those.
    VarioSetting& setting(int index) { return settings[index]; }
    // The setting the switch selects: 0 without a source; a switch source
    // gives 1 when on, else 0; a proportional one 2 above its control's
    // upper switch threshold, 1 from the lower threshold on, else 0 (without
    // a physical control: 2 above 0, 1 at 0, 0 below).
    int activeSetting();
    // The tone level -100..100 of this step of `elapsedMs` for the running
    // `model`, whose runtime keeps the level between steps: 0 when off, not running, or neither
    // `hold` nor the active setting enabled. Alarm codes (mode 1) and raw sensor values (mode 2)
    // are smoothed; a climb rate in m/s with two or more decimals is taken
    // at once; with `hold` the smoothed level stays. *invalid is false when
    // the level comes from a current source; *climbing reports a rising
    // climb rate (or the Lua flag in mode 3); *steady, when asked for, is
    // true for a sensor setting without dead zones and in mode 3. Any of the
    // out pointers may be null.
    int16_t value(Model& model, bool* climbingOut, bool hold, bool* invalid, int32_t elapsedMs,
                  bool* steady);
};
#pragma pack(pop)
static_assert(sizeof(Vario) == 92);

// What the vario keeps between steps.
struct VarioRuntime
{
    // The smoothed tone level; in mode 3 the level Lua sets.
    int16_t level = 0;
    // Mode 3: Lua reports a rising climb rate.
    uint8_t climbing = 0;
};

// The audio player's folder and switches. Holds Strings, so it keeps
// natural alignment.
struct AudioPlayerSettings
{
    enum Flag : uint8_t
    {
        FlagContinue = 0x01,
        FlagNextOn = 0x02,
        FlagPreviousOn = 0x04,
    };

    FixedString<64> path;
    SwitchItem nextSwitch;
    SwitchItem previousSwitch;
    uint8_t flags = FlagNextOn | FlagPreviousOn;
    // Used by the audio player application; never stored.
    FixedString<64> playerText;
    uint8_t playerByte = 0;
};

// The voice-command settings ("VoiceRec").
#pragma pack(push, 1)
struct VoiceRecSettings
{
    SwitchItem pushToTalk;
    uint8_t recognitionMode = 0; // 0..2
    int32_t active = 0;
};
#pragma pack(pop)
static_assert(sizeof(VoiceRecSettings) == 12);
