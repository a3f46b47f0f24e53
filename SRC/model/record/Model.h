#pragma once

#include "model/record/Accelerometer.h"
#include "model/record/AlarmSound.h"
#include "model/record/EventSound.h"
#include "model/record/FixedString.h"
#include "model/record/FixedVector.h"
#include "model/record/FlightMode.h"
#include "model/record/FreeMix.h"
#include "model/record/LogicSwitch.h"
#include "model/record/LuaControl.h"
#include "model/record/LuaPropsEntry.h"
#include "model/record/ModelControlSetup.h"
#include "model/record/ModelFunction.h"
#include "model/record/ModelRuntime.h"
#include "model/record/ModelServo.h"
#include "model/record/Sequencer.h"
#include "model/record/TelCommand.h"
#include "model/record/Telemetry.h"
#include "model/record/TelemetryControl.h"
#include "model/record/Timer.h"
#include "model/record/VoiceTelemetry.h"

#include <cstdint>

class TelemetryControlInputs;
class CommandWriter;
struct ControlUsage;
struct OutputFrame;

// Why a model file did not load: the reader's code (a JsonDoc code 2..5, a
// section reader's code, or 21 for flight modes that do not match the
// lists), what it means, and the line and column of the file the reader
// reached (0 when not read).
struct ModelLoadFailure
{
    enum Cause : uint8_t
    {
        ReaderFailed = 0,   // the JSON reader's code
        SectionRefused = 1, // a section reader's code
        ListsMismatch = 2,  // flight modes that do not match the lists
        EndedEarly = 3,     // the JSON reader's code where the input ran out
        TooLarge = 4,       // the document goes on past ModelFileSizeLimit
    };
    int readerResult = 0;
    int32_t line = 0;
    int32_t column = 0;
    uint8_t cause = ReaderFailed;
};

// One control emulated over the trainer link ("Tr-Switches").
#pragma pack(push, 1)
struct TrainerSwitch
{
    SwitchItem control = clearedSwitch(SwitchDefaults::Proportional);
    uint8_t enabled = 1;
    int8_t channel = 0; // 1-based trainer channel, <= 0 = none
};
#pragma pack(pop)
static_assert(sizeof(TrainerSwitch) == 9);

// The record of one model memory: identity and receivers, model type and
// its mixer settings, switch assignments, global options and every item
// list. The running model lives in the system settings; further instances
// are temporary copies. What the per-tick processing keeps between ticks is
// not part of the record: it lives in `runtime` (ModelRuntime.h).
//
// The running model is read and changed only inside a ModelEdit, which
// holds the model lock: one guard byte shared by all instances, used on the
// firmware thread only and never nested.
class Model
{
public:
    // --- Capacities ---
    static constexpr uint8_t DefaultServoCount = 24;
    static constexpr int UserMenuEntries = 57;
    static constexpr int FileNameSize = 15;
    static constexpr int MorseLetters = 26;
    static constexpr uint32_t AllMorseLetters = (1u << MorseLetters) - 1;
    static constexpr int TrainerSwitches = 4;
    static constexpr int SaveControls = 4;
    static constexpr int GlobalTrims = 6;

    enum ModelType : int32_t
    {
        TypeAircraft = 1,
        TypeHelicopter = 2,
        TypeGeneral = 3,
        TypeMulticopter = 4,
    };

    using RunState = ModelRuntime::RunState;
    using enum ModelRuntime::RunState;

    // Receiver flags.
    static constexpr uint8_t ReceiverIgnorePpm = 0x01;
    static constexpr uint8_t Receiver900Enabled = 0x02;
    static constexpr uint8_t Receiver900Pending = 0x04;

    // Channel options.
    static constexpr uint8_t ChannelDoublePathModeMask = 0x03;
    static constexpr uint8_t Channel24 = 0x04;
    static constexpr uint8_t ChannelRearSwashServo = 0x08;

    // Global-option flags: byte index << 8 | bit mask (see globalOption()).
    enum GlobalOption : uint16_t
    {
        OptGovernor = 0x0001,
        OptGyro1 = 0x0002,
        OptGyro2 = 0x0004,
        OptGyro3 = 0x0008,
        OptSwashRing = 0x0010,
        OptGlobalGovernor = 0x0020,
        OptGlobalGyro = 0x0040,
        OptGlobalGyro2 = 0x0080,
        OptGlobalGyro3 = 0x0101,
        OptGlobalAilevator = 0x0102,
        OptGlobalDelta = 0x0104,
        OptGlobalVTail = 0x0108,
        OptGlobalAileronDiff = 0x0110,
        OptGlobalAirbrake = 0x0120,
        OptGlobalThrottleLimit = 0x0140,
        OptGlobalTelemetry = 0x0180,
        OptMorseAlarms = 0x0201,
        OptReceiver1Pending = 0x0202,
        OptReceiver2Pending = 0x0204,
        OptRcSwitchPending = 0x0208,
        OptGlobalSnapRoll = 0x0210,
        OptReceiversChanged = 0x0220,
        OptLogMode = 0x0240,
        OptRcSwitchEnabled = 0x0280,
        OptRcSwitchFourth = 0x0301,
        // The model asks the RC switch to turn the receiver off.
        OptRcSwitchShutdownRequested = 0x0308,
    };

    // Model flags.
    static constexpr uint16_t FlagSingleMotorDirection = 0x0002;
    static constexpr uint16_t FlagAutotrim = 0x0004;
    static constexpr uint16_t FlagEngineHold = 0x0008;
    static constexpr uint16_t FlagPreflightPending = 0x0010;
    static constexpr uint16_t FlagLoggingSwitchOn = 0x0020;
    static constexpr uint16_t FlagDoublePath = 0x0040;
    static constexpr uint16_t FlagLogReceiver = 0x0080;
    static constexpr uint16_t FlagLogAlarms = 0x0100;
    static constexpr uint16_t FlagReadFromFile = 0x0200;

    // New-model flags.
    static constexpr uint8_t NewModelWizard = 0x01;
    static constexpr uint8_t NewModelRunning = 0x02; // a new model became the running model
    static constexpr uint8_t NewModelReceiverRefused = 0x04;

    // A model with every list created (storage for the whole capacity) and
    // every field at its default; `servoCount` default servos.
    explicit Model(uint8_t servoCount = DefaultServoCount);
    // Frees the lists and the Lua property data the model owns.
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // --- Lifecycle (ModelLifecycle.cpp, ModelStore.cpp) ---
    // Construction step: flight mode 0 "Default", the active
    // receiver-voltage alarm; the logging-switch bit cleared.
    void addDefaultContent();
    // After a load: flight mode 0 "Default" when none is in use, and a
    // receiver-voltage alarm (not active, no file) when the alarm list does
    // not start with one.
    void ensureDefaultContent();
    // Resets every setting to its default, identity and receivers to 0,
    // run state 0 and no flight mode in use. With `full` also the name,
    // images, control sources and lists (servos reset in place, logical
    // switches and telemetry controls keep their names and sources) and the
    // Lua property data; the description stays.
    void clear(bool full);
    // Makes this model a copy of the record `source`: the settings and lists
    // (own copies of the Lua property data), runtime values reset, run
    // state 1 when the source is loaded or a wizard model. Nothing outside
    // the model changes.
    Model& copyFrom(const Model& source);
    // Makes this model, the running one, a copy of `source` (copyFrom) and
    // installs it: the device registry refilled with the receivers, the
    // physical controls and radio modes set up from the source (a wizard
    // model also gets its stick trims), or kept without control setups.
    Model& makeCurrentModel(const Model& source);
    // Loads "./Model/<text>" (isPath false) or the file at path `text`: 0, or
    // 21 with the model cleared to its default flight mode and alarm; then
    // `failure`, when given, says why, and the log always does
    // (logModelLoadFailure, model/files/ModelFileReader.h).
    int load(const char* text, bool isPath, ModelLoadFailure* failure = nullptr);
    // Writes the model file through a temporary file and a rename (the old file stays
    // on any failure): 0 when written or nothing to write, 20 when the model
    // cannot be written, or the rename's result.
    int save(bool force);
    // False when a list's allocation failed or a flight mode in use does not
    // hold one spec per function and one mix value per free mix.
    bool listsIntact() const;
    // Receiver 1 (and 2 with double path) waiting to be paired, unbound.
    void restartPairing();
    // Start pairing of one module (lock held): its receiver id 0, its
    // pairing-pending mark set and its link unpaired in the settings.
    void disablePrimaryModule();
    void disableSecondaryModule();
    void disable900Module();
    // Starts an RC switch search (lock held): the switch's id and option 0,
    // its pairing-pending mark set and the 900 MHz link unpaired.
    void disableRcSwitch();
    // Adds receiver 1, receiver 2 (double path) and the 900 MHz receiver
    // (when enabled) to the device registry: the last addition's result.
    int registerReceiverDevices();
    // Empties the device registry and registers the receivers.
    void resetDeviceRegistry();

    // --- Model lock (taken and released by ModelEdit only) ---
    static bool isLocked();
    // Asserts (in builds with assertions) that the caller holds a ModelEdit:
    // the members marked "needs an edit" begin with it.
    static void requireEdit();

    // --- Run state ---
    // Clears the foreign-model marker; 0. Needs an edit.
    int acceptForeignModel();
    // Ends the start-up phase: 1 in state 0, 0 in state 1 (nothing
    // changes); in states 2..4 clears the pre-flight-pending bit, sets state
    // 4 and answers 1; 0 for any other state.
    int completeStartup();
    // Marks the receivers as waiting to be paired: receiver 1, receiver 2
    // with double path, the 900 MHz receiver when it is enabled.
    void requestReceiverCheck();

    bool globalOption(GlobalOption option) const;
    // Needs an edit (requireEdit).
    void setGlobalOption(GlobalOption option, bool on);
    // The same without the check, only for the operations that build a
    // whole record (construction, clear, copy, the file readers).
    void storeGlobalOption(GlobalOption option, bool on);
    // The model's file name after its file was renamed; needs an edit.
    void setFileName(const char* name);

    // --- Timers (need the lock: null or -1 without it) ---
    Timer* timer(int index);
    Timer* timerById(int16_t id);
    int timerIndexById(int16_t id);
    // Timer list and per-tick steps (TimerRuntime.cpp).
    // Appends a copy with the id 1 + the largest id present and shows it in
    // every flight mode in use (in none when one list is full): 0, or 1 when
    // the timer list is full.
    int addTimer(const Timer& record);
    // Removes the timer and its displayed items; other ids stay.
    void deleteTimer(int index);
    // Restarts the timers of reset type 0, and with `all` those of type 1.
    void resetTimers(bool all);
    // The per-tick step (lock held): model time, counting, reset switches.
    void updateTimers(int32_t elapsedMs);
    // The cue a timer has made due (lock held), or null; *mode receives the
    // timer's vibration mode. The caller plays it after unlocking.
    const SoundCue* pendingTimerSound(uint8_t* mode);

    // --- Sounds on events and of controls (Sounds.cpp) ---
    // Appends a new entry: 0, or 1 when the list is full.
    int addEventSound();
    void removeEventSound(int index);
    // Entry `index`; null when negative or not below the count.
    EventSound* eventSound(int index);
    // The per-tick sound step: flight-mode announcement, control sounds,
    // sounds on events.
    void updateSounds(int32_t elapsedMs);

    // --- Alarms (Alarms.cpp) ---
    // Appends a copy: 0, or 1 when the list is full.
    int addAlarm(const AlarmSound& record);
    // Removes alarm `index` for 1 <= index < count; alarm 0 stays.
    void removeAlarm(int index);
    // Alarm `index`; null when negative or not below the count.
    AlarmSound* alarm(int index);
    // Every alarm: pre-flight condition not cleared, repeat count 0.
    void resetAlarmStates();
    // An active pre-flight alarm whose condition has not cleared yet.
    bool hasPendingAlarm() const;
    // File name of Morse letter 0..25; null for other numbers.
    const char* morseFile(int letter) const;
    // Takes a name of at most 14 bytes for letters 0..25.
    void setMorseFile(int letter, const char* name);
    // Enable bit of letter 0..25; false for other numbers.
    bool morseAlarmEnabled(int letter) const;
    void setMorseAlarmEnabled(int letter, bool on);
    // Per-tick check (run state 4, outside the model lock; takes it for each
    // telemetry copy): a Morse letter, else the receiver voltage alarm, else
    // one round over the alarms after the one that fired last. At most one
    // toast per call, then a pause of one second.
    void updateAlarms(int32_t elapsedMs);
    // Alarm 0 against a receiver voltage (hundredths of a volt) and the
    // receiver status flags: when it is active and a flag is set or the
    // voltage is in 1..threshold, re-arms the status flags, holds the
    // throttle at idle with "Thro-Idle" and shows the toast: true.
    bool checkReceiverVoltageAlarm(int32_t voltage, uint8_t statusFlags);

    // --- Voice outputs and audio player (VoiceOutputs.cpp; the voice
    // settings and the vario are the fields voiceSettings and vario) ---
    // Appends a new voice output: 0, or 1 when the list is full.
    int addVoiceOutput();
    // Removes voice output `index` when 0 <= index < count.
    void removeVoiceOutput(int index);
    // Voice output `index`; null when negative or not below the count.
    VoiceTelemetry* voiceOutput(int index);
    // Per tick: while the audio folder is set, flag bits 1 and 2 follow the
    // Next and Previous switches (on: assigned and above 0).
    void updateAudioPlayerSwitches();

    // --- Logical switches and sequencers (LogicSwitchEvaluation.cpp,
    // SequencerRuntime.cpp) ---
    // The logical switch at `index`; null when not below the count (24).
    LogicSwitch* logicSwitch(int index);
    // The per-tick step, lock held: every telemetry control first (reading
    // `telemetryInputs`), then logical switches 0..23 in order, each
    // publishing its output at once. Answers the switch count; 0, nothing
    // done, without the lock.
    int updateLogicSwitches(int32_t elapsedMs, TelemetryControlInputs& telemetryInputs);
    // The sequencer at index 0..9; null for any other index.
    Sequencer* sequencer(int index);
    // The per-tick step of the 10 sequencers, after the logical switches.
    void updateSequencers(int32_t elapsedMs);
    // Puts every sequencer's runtime at its rest position (after a load or
    // a copy).
    void restSequencers();

    // --- Displayed items, servo telemetry and telemetry controls
    // (DisplayedTelemetry.cpp, ServoTelemetry.cpp, TelemetryControl.cpp) ---
    // Appends {type, id (sign-extended), param 0, single size} to the
    // displayed items of flight mode `flightMode`; with "G-Telem" to every
    // flight mode in use, all or none (1 as well when the lists' counts
    // differ). 0; 1 when a list is full; 4 for a flight mode not in use.
    int addDisplayedItem(int flightMode, int type, int16_t id);
    // Removes item `itemIndex` (later items move up); with "G-Telem" from
    // every flight mode in use that has it, else from `flightMode` only.
    void removeDisplayedItem(int flightMode, int itemIndex);
    // Item `itemIndex` of flight mode `flightMode`; null when either index is
    // negative or out of range.
    TimerTelemList* displayedItem(int itemIndex, int flightMode);
    // Servo-telemetry entry 0..15; null for any other number.
    ServoTelemetryItem* servoTelemetryItem(int number);
    // Copies the whole record into entry 0..15, its values starting afresh:
    // 1; 0 for any other number.
    int setServoTelemetryItem(int number, const ServoTelemetryItem& record);
    // The first entry with the record's device id, index and value offset,
    // or null.
    ServoTelemetryItem* findServoTelemetry(const ServoTelemetryItem& record);
    // Telemetry control `index`; null when negative or not below the count.
    TelemetryControl* telemetryControl(int index);

    // --- Servos (ModelServos.cpp) ---
    // The servo record at `index`; null at or past the count.
    ModelServo* servo(int index);
    // Appends the label of output `code` (named after the model's functions
    // and type), a space and the 1-based channel number in brackets:
    // "Aileron 2 (3)" for code 258 on channel index 2 of an aeroplane.
    void outputFunctionLabel(int32_t code, int channelIndex, String& out);

    // --- Free mixes (ModelFreeMixes.cpp); every flight mode in use holds
    // one FunctionMix per FreeMix, in the same order ---
    // The free mix at `index`; null at or past the count (never grows).
    FreeMix* freeMix(int index);
    // Appends a mix (global; asymmetric-throttle bit = `asymmetric` for the
    // throttle as master, else set) with a copy of `values` in every flight
    // mode in use: 0, or 1 (model unchanged) when the list is full or a
    // flight mode cannot take the values.
    int addMix(int16_t masterId, int16_t slaveId, bool asymmetric, const FunctionMix& values);
    // Appends a copy of mix `index` and of its values in every flight mode:
    // 0; 1 (model unchanged) when full or a copy cannot be made; 4 for an
    // index not below the count.
    int duplicateMix(int index);
    // Removes mix `index` and its values; later mixes move up.
    void deleteMix(int index);

    // --- Functions (ModelFunctions.cpp); the list is ordered by
    // functionSortKey() and every flight mode in use holds one FunctionSpec
    // per function, in the same order ---
    // The function at list position `index`; null at or past the count.
    ModelFunction* function(int index);
    // The function with that id or null (sorts an unsorted list first);
    // *index receives its position or -1.
    ModelFunction* findFunction(int16_t id, int* index = nullptr);
    // False for ids 44 and above (as unsigned 16-bit) and an empty list.
    bool hasFunction(int16_t id);
    int functionIndex(int16_t id);
    // The lowest user id (14..29) no function uses; -1 when all are in use.
    int freeUserFunctionId();
    // Position of the function driven by stick 0..3 (physical control 1, 2,
    // 4, 3); the throttle only when no other function matches; else -1.
    int functionIndexForStick(int stick);
    // Appends a function with the next trainer channel and a default
    // FunctionSpec in every flight mode in use, renumbers the emulated
    // controls' trainer channels and sorts the lists: 0, or 1 (model
    // unchanged apart from the emulated controls' channels) when the list is
    // full, the id is not 1..42 or already used, or a flight mode cannot
    // take its FunctionSpec.
    int addFunction(const ModelFunction& record);
    // Removes the function and its specs; ids above 43 are ignored.
    void deleteFunction(int16_t id);
    // Removes every function and spec with that id, without the id check.
    void removeFunction(int16_t id);
    // Empties the functions and every flight mode's specs and resets the
    // servo records and the servos' and functions' runtime.
    void clearFunctions();
    // Sorts every flight mode's specs, the functions and the commands (their
    // runtime entries move along).
    void sortLists();
    // The runtime entry of a function of this model's list.
    FunctionRuntime& functionRuntime(const ModelFunction& function);
    const FunctionRuntime& functionRuntime(const ModelFunction& function) const;
    void setTrainerSwitch(const SwitchItem& item);

    // --- Flight modes (ModelFlightModes.cpp) ---
    // Positions 0..flightModeCount-1 are in use; ids stay with a mode when it
    // moves. The editing operations leave the model unchanged when they
    // refuse.
    // The flight mode at `index`; null when it is not below the count.
    FlightMode* flightModeAt(int index);
    // The active flight mode; null when the active index is not below the
    // count. With `reselect` the active index is chosen anew first: the
    // lowest position from 1 on whose switch is assigned and on, else 0.
    FlightMode* activeFlightModeRecord(bool reselect);
    // The id for a new flight mode: the largest id in use (at least 0) + 1;
    // the lowest free id when the largest is already 32767.
    int16_t nextFlightModeId() const;
    // Appends a copy of `record` with a new id; each of its empty lists takes
    // a copy of flight mode 0's. 0; 4 with no flight mode or 10; 1 when a
    // list copy falls short.
    int addFlightMode(const FlightMode& record);
    // Appends a copy of mode `index` (label kept) with a new id: 0; 4 for an
    // index not below the count or 10 modes; 1 when a list copy falls short.
    int copyFlightMode(int index);
    // Exchanges two whole modes (ids and labels too) when both are in use.
    void swapFlightModes(int a, int b);
    // Removes mode `index` (never the last one left); later modes move up,
    // timers bound to its id become unbound, and the active index falls back
    // to 0 when it was `index` or behind it.
    void removeFlightMode(int index);
    // Makes every mode a copy of mode 0 keeping its id and label, and sets
    // every "same in all flight modes" flag of the model and its functions.
    void unifyFlightModes();
    // Appends an autorotation mode: mode 0's settings lists with the
    // throttle curve constant at -100 and without flight-mode delay (mode
    // 0's throttle gets the delay). 0; 4 with no flight mode, 10 modes or no
    // throttle function; 1 when a list copy falls short.
    int addAutorotationMode();

    // --- Wing, tail and helicopter mixers (ModelTypeMixers.cpp,
    // SwashMixer.cpp). Each output routine takes the function F at list
    // index `index`, the servo assigned to one of F's outputs, the active
    // flight mode, the elapsed ms, the flight-mode delay and the
    // flight-mode-change flag; it sets the offset sum, trim sum and trim mode
    // of the servo's runtime and answers ModelServo::computeOutput's result ---
    // Outputs of function `id` for the model's type, wing and tail.
    int outputCount(int16_t id) const;
    // The same, 0 for ids outside 1..42.
    int functionOutputCount(int16_t id) const;
    int16_t aileronOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                          int32_t dt, int32_t delay, bool changed);
    int16_t elevatorOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                           int32_t dt, int32_t delay, bool changed);
    int16_t rudderOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                         int32_t dt, int32_t delay, bool changed);
    // With engine hold set: the servo's present output, nothing changed.
    int16_t throttleOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                           int32_t dt, int32_t delay, bool changed);
    int16_t airbrakeOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                           int32_t dt, int32_t delay, bool changed);
    int16_t flapOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                       int32_t dt, int32_t delay, bool changed);
    int16_t gearOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                       int32_t dt, int32_t delay, bool changed);
    // Functions with one output (11, 12, 13, 33, 34, 37..40, user functions).
    int16_t singleOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                         int32_t dt, int32_t delay, bool changed);
    // Swash servos (codes 281..284) of the collective pitch `function`.
    int16_t swashOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                        int32_t dt, int32_t delay, bool changed);
    // Per-tick snap-roll step; 0 unless an aeroplane with tail type 0, 2, 3.
    void updateSnapRoll(FlightMode& mode, int32_t dt);

    // --- Butterfly, brake adjust and throttle limit (ThrottleLimit.cpp) ---
    // Aeroplanes: slews runtime.brakeValue and brakeAdjustValue to their
    // controls.
    void updateButterfly(FlightMode& mode, int32_t dt);
    // Butterfly contribution of slot 0..11 (ailerons, flaps, elevator
    // outputs), -8000..8000; 0 for another slot.
    int32_t butterflyValue(const FlightMode& mode, int slot) const;
    bool isBrakeAdjustActive();
    // Stores the live brake adjustment of flight mode `index` (all modes in
    // use with "G-ABrake") into the brake mixes and clears the rates; false
    // for an index not in use or no brake-adjust switch.
    bool applyButterflyAdjust(int index);
    // Helicopters: slews runtime.throttleLimitValue to the throttle-limit
    // control.
    void updateThrottleLimit(FlightMode& mode, int32_t dt);
    // Limits *value to the throttle-limit level; answers the level.
    int32_t applyThrottleLimit(const FlightMode& mode, int32_t* value) const;
    // Throttle-limit settings of flight mode `index` (every mode in use with
    // "G-THRLim"); ignored for an index not in use.
    void setThrottleLimit(int index, const SwitchItem& limitSwitch, uint8_t rangePos,
                          uint8_t rangeNeg, uint8_t delayPos, uint8_t delayNeg, int8_t expo);
    // The settings of flight mode `index`; all 0 for an index not in use.
    void getThrottleLimit(int index, uint8_t* rangePos, uint8_t* rangeNeg, uint8_t* delayPos,
                          uint8_t* delayNeg, int8_t* expo) const;
    // The throttle-limit switch of flight mode `index`; null when not in use.
    SwitchItem* throttleLimitSwitch(int index);

    // --- Digital trims (Trims.cpp) of the active flight mode ---
    // DigitalTrim::currentValue of trim 0..5; 0 (and *functionId 0) past
    // index 5, without an active flight mode or when its function id is not
    // positive.
    int trimValue(int index, int16_t* functionId = nullptr);
    // One step of trim 0..5 (up, or down when the function's control is
    // reversed), copied to the grouped flight modes. Takes the model lock
    // itself and marks the model modified every time. The new value; 0 for
    // functions 41 and 42, outside run state 4 or for a missing function.
    int trimUp(int index);
    int trimDown(int index);
    // A press of trim button pair 0..3 taken by trim 5, else trim 6, when
    // its control is that button pair and it is not at its end: 1 (the new
    // value in *value), else 0.
    int stepLinkedDigitalTrim(int pair, bool up, int* value = nullptr);
    // Once per tick, outside the locked model steps (skips the tick when the
    // lock is held): steps trims 5 and 6 on a change of their controls and
    // returns released 3-position trims 1-4 (buttons from `buttonMask`, the
    // shared button mask) to 0.
    void updateSwitchTrims(uint32_t buttonMask);
    // Every flight mode in use: trims of functions 36 and 41 back to 0.
    void resetSpecialTrims();
    // Sum of the active flight mode's trims of the function, -4000..4000;
    // *mode receives the trim mode of the first matching trim (left alone
    // when none matches).
    int32_t functionTrim(const ModelFunction& function, bool reversed, int32_t* mode = nullptr);
    // One autotrim unit on trim 0..3 of the active flight mode, copied to
    // the grouped flight modes; the new value, 0 without a function. Called
    // inside the locked output step.
    int autotrimStepUp(int index);
    int autotrimStepDown(int index);

    // --- Function value stage (FunctionValueStage.cpp) ---
    // The function's output for input `input` this tick; `index` is its
    // list position, also that of its FunctionSpec in the active flight
    // mode. Keeps the slews, mirrored value and link history in the
    // function's runtime entry, and runs the autotrim.
    int16_t functionValue(ModelFunction& function, int index, int32_t input, int32_t dt);
    // slewToward() while the active flight mode is the previous one; the
    // target itself in a flight-mode change tick.
    int32_t slewValue(int32_t target, int32_t current, int32_t up, int32_t down, int32_t dt) const;
    // Percent <-> control scale (40 per percent); valueToPercent truncates.
    static int32_t percentToValue(int32_t percent);
    static int32_t valueToPercent(int32_t value);

    // --- Per-tick output step (OutputProcessing.cpp, FreeMixEvaluation.cpp,
    // ServoOutputStage.cpp); the caller holds the model lock ---
    // Function values, model-type specials, free mixes and servo outputs of
    // one tick of `dt` ms; two passes in the tick of a flight-mode change.
    // `out` is scratch: afterwards one value per servo (in student mode the
    // student channels). Results stay in the functions' and servos' runtime.
    void processOutputs(OutputFrame& out, int32_t dt);
    // The servo loop: every servo through the output routine of its
    // function; appends one output per servo to `out`.
    void computeServoOutputs(OutputFrame& out, FlightMode& mode, bool changed, int32_t dt);
    // Sum of the free-mix results whose slave is `function`, for its output
    // position k (0..3), first or mirrored side.
    int16_t freeMixSum(const ModelFunction& function, FlightMode& mode, int k, bool first);
    // The first sequencer whose override channel is `channel` + 1 replaces
    // *value with its output.
    void sequencerOverride(int channel, int32_t* value) const;

    // --- Telemetry commands (Commands.cpp); the list is ordered by device
    // id (unsigned), then address ---
    // The command at `index`; null outside 0..count-1.
    Command* command(int index);
    // The first command with the key's device id, command number and
    // address, or null.
    Command* findCommand(const Command& key);
    // Adds a command made from a description command: 0 (its index in
    // *index, or that of the present command with the same device id and
    // command number); 1 with *index -1 when the list is full.
    int addCommand(const Command& description, int* index);
    // 0, or 4 for an index outside 0..count-1; the send cursor stays inside.
    int removeCommand(int index);
    // The per-tick sender (lock held): updates each command once, packs the
    // pending ones into chunks per device and writes them through the
    // installed CommandWriter (see Commands.h), or through `writer`.
    void runCommands();
    void runCommands(CommandWriter* writer);

    // --- Controls in use (ControlUsageList.cpp) ---
    // Fills `list` (emptied first) with every assigned control of the model,
    // labelled for the controls-assignment screen, in a fixed order: single
    // switches, functions, save and emulated controls, sequencers, timers,
    // voice outputs, telemetry controls, sounds, alarms, logical switches and
    // the flight modes in use. 0, or 1 when the list could not take them all.
    int controlUsageList(Vector<ControlUsage>& list);

    // --- Radio, attitude, Lua controls and commands (RadioAndSensors.cpp) ---
    // The per-tick step after the timers, lock held: logging switch, radio
    // modules, attitude filter and angle mix, Lua control slews, commands.
    void updateRadioAndSensors(int32_t elapsedMs);

    // --- Telemetry items (TelemetryItems.cpp); the list is kept sorted by
    // sensor id, then parameter, lazily: lookups sort it when needed. Every
    // change of the list's order goes through these, so that the items'
    // runtime entries move with them ---
    // Item `index`; null when negative or not below the count.
    Telemetry* telemetry(int index);
    // The item of (sensor, param) or null; *index receives its position, or
    // 0xFFFFFFFF when absent (an empty list is not sorted).
    Telemetry* findTelemetry(uint32_t sensorId, uint8_t param, uint32_t* index = nullptr);
    // The values of an item of the list.
    TelemetryRuntime& telemetryRuntime(const Telemetry& item);
    const TelemetryRuntime& telemetryRuntime(const Telemetry& item) const;
    // Adds a new item (no values yet) at its place in the order; 1 when the
    // list is full.
    int addTelemetry(const Telemetry& record);
    // Removes item `index` with its values; 1 when out of range.
    int removeTelemetry(uint16_t index);
    // Sorts the list (after reading it from the file).
    void sortTelemetry();
    // A copy: built-in sensors (ids below 100) from builtinTelemetry, else
    // the item with its values, or an empty record when absent.
    TelemetrySample telemetryValue(uint32_t sensorId, uint8_t param);
    // Sensor 14, params 1..16: servo-telemetry entry param - 1 as an item;
    // anything else the empty record.
    TelemetrySample builtinTelemetry(uint32_t sensorId, uint8_t param) const;
    // `out` becomes a copy of the list (none when `out` is fixed and too
    // small, or its storage cannot grow) followed by the servo-telemetry
    // entries in use as sensor 14, within `out`'s limits.
    void collectSensors(Vector<Telemetry>& out) const;
    // Clears the values of every item; needs an edit.
    void resetTelemetryValues();
    // Clears the translated and user-label flags of every parameter item
    // (device entries keep them).
    void clearTelemetryFlags();
    // True while the telemetry log records: logging enabled in the settings,
    // not stopped for this run, a log file open, and the logger started
    // without "Log-Mode" or the logging switch on with it.
    bool isLogging();
    // Stops the logger and closes an open log file; needs an edit.
    void stopTelemetryLog();

    // --- Telemetry packets and device hooks (TelemetryPackets.cpp) ---
    // Reads one telemetry packet (byte 0 its kind) from the device bus:
    // descriptors create items, data frames store values, message frames
    // become toasts, short alarm frames set the alarm codes; then the packet
    // goes to the Lua and Bluetooth hooks. Every read is bounds-checked;
    // short, malformed or length-mismatched frames change nothing.
    void parseTelemetryPacket(const uint8_t* data, uint8_t length);
    // Per-tick step of the telemetry logger: takes the registry's device
    // telemetry packet (under the model lock), mixes in the simulated sensor
    // every 25th call, stores its values into the servo-telemetry entries
    // and hands it to the device telemetry decoder.
    void forwardDeviceTelemetry(int32_t elapsedMs);
    // Stores the values of one device telemetry packet (device id, pin,
    // protocol, status, values) into every servo-telemetry entry of that
    // device, pin and protocol whose value lies wholly inside the packet.
    void storeServoTelemetry(const uint8_t* packet, uint8_t length);
    // Ages the received telemetry values and servo-telemetry values by the
    // elapsed 20 ms steps (rounded up), up to "no value" (255).
    void ageTelemetry(int32_t elapsedMs);
    // Stores newly accepted receiver ids, clears their pending bits and
    // refills the device registry.
    void registerReceivers(int32_t primaryId, int32_t secondaryId);
    // Compares the receivers the RF modules report (SystemState) with the
    // registered ones (lock held): matching ones clear their pending bits;
    // takes a reported RC switch or 900 MHz receiver when none is set. 1
    // when the user should be asked to accept the receivers flagged in
    // *which (bit 0 primary, 1 secondary, 2 the 900 MHz receiver) with the
    // ids in *primaryId and *secondaryId; else 0. Clears the new-report flag.
    uint8_t checkReceivers(uint8_t* which, int32_t* primaryId, int32_t* secondaryId);
    // 0 unless a device entry shares its label with another device entry:
    // then its 1-based position among them in list order.
    uint16_t deviceNameIndex(const Telemetry& item) const;

    // --- Identity, receivers and files ---
    int32_t receiverId1 = 0;
    int32_t receiverId2 = 0;
    int32_t rcSwitchId = 0;
    uint8_t rcSwitchOption = 0;
    int32_t stxId = 0;
    int32_t ttxId = 0;
    FixedString<61> name;
    FixedString<97> description;
    String image;
    String backgroundImage;
    uint8_t receiverFlags = 0;
    int32_t receiver900Id = 0;
    SwitchItem receiver900Switch = clearedSwitch(SwitchDefaults::Proportional);
    char fileName[FileNameSize] = {};
    int32_t modelType = TypeAircraft;
    uint64_t modelTime = 0; // ms
    int32_t timeResetMode = 1;
    uint8_t modified = 0;

    // --- Type-specific settings ---
    int32_t wingType = 0;
    int32_t tailType = 0;
    uint8_t motorCount = 1;
    uint8_t gearServoCount = 0;
    uint8_t airbrakeServoCount = 0;
    int32_t swashType = 0;
    uint8_t rotorDirection = 0;
    uint8_t channelOptions = 0;
    uint8_t leverLengths[4] = {100, 100, 100, 100};
    int8_t swashMix[3] = {50, 50, 50}; // aileron, elevator, collective
    uint8_t servoAngle = 120;
    int8_t servoRotation = 0;
    uint8_t swashRingValue = 100;

    // --- Global options ---
    uint8_t globalOptions[4] = {0xE0, 0xFF, 0x10, 0x00};

    // --- RC switch and trims ---
    SwitchItem rcSwitchControl;
    char rcSwitchTexts[2][FileNameSize] = {};
    uint8_t gimbalMode = 0;
    uint8_t globalTrims[GlobalTrims] = {1, 1, 1, 1, 1, 1};
    uint16_t modelFlags = FlagSingleMotorDirection | FlagLogReceiver | FlagLogAlarms;

    // --- Lists and assignments ---
    Vector<ModelServo> servos;
    FixedVector<LogicSwitch, LogicSwitch::Count> logicSwitches;
    SwitchItem autotrimSwitch;
    SwitchItem trainerSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    SwitchItem loggingSwitch;
    SwitchItem markerSwitch;
    SwitchItem telemetryVoiceSwitch;
    SwitchItem throttleCutSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    int16_t throttleCutValue = -4000;
    SwitchItem throttleIdleSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    int16_t throttleIdleValue = 0;
    SwitchItem menuLeftSwitch;
    SwitchItem menuRightSwitch;
    SwitchItem flightModeAnnounceSwitch;
    SwitchItem saveControls[SaveControls];
    int32_t controlKType = 0;
    int32_t controlLType = 0;
    char morseFiles[MorseLetters][FileNameSize];
    uint32_t morseEnabled = AllMorseLetters;
    int32_t clockSensorId = 0;
    uint8_t clockParam = 0;
    uint8_t clockType = 2;
    uint8_t colorScheme = 0;
    uint8_t backgroundShown = 0;
    uint8_t backgroundTransparency = 0;
    uint8_t mainPageOpacity = 217;
    TrainerSwitch trainerSwitches[TrainerSwitches];
    uint8_t newModelFlags = 0;
    uint8_t helicopterSystem = 0; // 1: an outside gyro system flies the helicopter
    int16_t foreignModelMarker = 0;
    FixedVector<ModelFunction, ModelFunction::MaxFunctions> functions;
    FlightMode flightModes[FlightMode::MaxModes];
    uint8_t flightModeCount = 1;
    FixedVector<FreeMix, FreeMix::MaxMixes> freeMixes;
    uint32_t preflightMask = 0;
    FixedVector<Timer, Timer::MaxTimers> timers;
    FixedVector<uint8_t, UserMenuEntries> userMenu;
    FixedVector<Telemetry, Telemetry::MaxItems> telemetryItems;
    FixedVector<TelemetryControl, TelemetryControl::Count> telemetryControls;
    FixedVector<VoiceTelemetry, VoiceTelemetry::MaxOutputs> voiceOutputs;
    FixedVector<AlarmSound, AlarmSound::MaxAlarms> alarms;
    FixedVector<EventSound, EventSound::MaxSounds> eventSounds;
    FixedVector<ModelControlSetup, ModelControlSetup::MaxSetups> controlSetups;
    Vario vario;
    VoiceSettings voiceSettings;
    Sequencer sequencers[Sequencer::Count];
    AccelerometerSettings accelerometer;
    AudioPlayerSettings audioPlayer;
    VoiceRecSettings voiceRec;
    FixedVector<Command, Command::MaxCommands> commands;
    SoundOfControl controlSounds[SoundOfControl::Count];
    ServoTelemetryItem servoTelemetry[ServoTelemetryItem::Count];
    LuaControl luaControls[LuaControl::Count];
    FixedVector<LuaPropsEntry, LuaPropsEntry::MaxEntries> luaProps;

    // --- Working state of the model processing, never saved ---
    ModelRuntime runtime;

private:
    friend class ModelEdit;

    // --- Model lock: the road to it is ModelEdit (model/record/ModelEdit.h) ---
    // Takes the guard byte; it must not be held already (never nested).
    static void lock();
    // 1 when the guard was free and is now taken, 0 when it was held.
    static int tryLock();
    // ORs `changed` (0 or 1) into the modified byte and releases the guard.
    void unlock(int changed);
};
