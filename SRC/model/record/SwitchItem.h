#pragma once

#include "platform/String.h"

#include <concepts>
#include <cstdint>

class JsonDoc;
class PhysicalControl;
class SwitchItem;

// One of the model's emulated controls (trainer link): a control reference,
// an enabled flag and a 1-based trainer channel (<= 0 = none).
struct EmulatedControlView
{
    const SwitchItem* source = nullptr;
    bool enabled = false;
    int32_t channel = 0;
};

// The read that SwitchSources::readModel runs: a reference to a callable
// that lives for the call, without copying it or allocating.
class ModelRead
{
public:
    template <typename Read>
    requires std::invocable<const Read&> ModelRead(const Read& read)
        : object_(&read), run_([](const void* object) { (*static_cast<const Read*>(object))(); })
    {
    }

    void operator()() const { run_(object_); }

private:
    const void* object_;
    void (*run_)(const void*);
};

// Where SwitchItem reads its sources and their names. The model runtime
// installs one with setSwitchSources(); the base class answers "missing" for
// every source, so a provider overrides only what it has. Values are the raw
// source values before SwitchItem's conversion; the bool answers say whether
// the source exists.
class SwitchSources
{
public:
    virtual ~SwitchSources() = default;

    // --- Model lock ---
    // Runs `read` under the model lock when the lock is free; a read made
    // inside an edit runs as it is. The base class only runs it.
    virtual void readModel(ModelRead read) { read(); }

    // --- Emulated controls over the trainer link ---
    // The output stage used the trainer link in its last pass.
    virtual bool trainerLinkActive() { return false; }
    // Emulated control 0..3; false when there is none.
    virtual bool emulatedControl(int /*index*/, EmulatedControlView* /*out*/) { return false; }
    // Value of trainer channel 0-based.
    virtual int32_t trainerChannelValue(int /*channel*/) { return 0; }

    // --- Physical inputs (slots 0..25 of the physical-control table) ---
    // Calibrated value, or the switch position -4000 / 0 / 4000.
    virtual int32_t physicalSwitchValue(uint8_t /*slot*/, bool /*calibrated*/) { return 0; }
    virtual PhysicalControl* physicalControlAt(uint8_t /*slot*/) { return nullptr; }
    // Slot of the control with that identifier; 255 when there is none.
    virtual uint8_t physicalSlotOf(int16_t /*controlId*/) { return 255; }
    virtual bool physicalName(uint8_t /*slot*/, String* /*out*/) { return false; }

    // --- Logical sources ---
    virtual bool logicalSwitchOutput(int /*index*/, int32_t* /*value*/) { return false; }
    // Number of the voice command recognised last (0 = none).
    virtual int32_t lastVoiceCommand() { return 0; }
    virtual bool telemetryControlValue(int /*index*/, int32_t* /*value*/) { return false; }
    virtual int32_t accelerometerValue(int /*source*/, bool /*proportional*/) { return 0; }
    virtual bool timerValue(int16_t /*timerId*/, int32_t* /*value*/) { return false; }
    // Current brake value of the output stage (function 31).
    virtual int32_t brakeValue() { return 0; }
    virtual bool functionOutput(int16_t /*functionId*/, int32_t* /*value*/) { return false; }
    virtual bool channelOutput(int /*channel*/, int32_t* /*value*/) { return false; }
    // Identifier of the active flight mode.
    virtual int32_t activeFlightModeId() { return -1; }
    virtual bool sequencerOutput(int /*index*/, int32_t* /*value*/) { return false; }
    virtual int32_t ppmInputValue(int /*channel*/) { return 0; }
    // Current value of digital trim 0..5 in percent.
    virtual int32_t trimPercent(int /*index*/) { return 0; }
    // Current value of Lua control 0..9 (-1..1).
    virtual bool luaControlValue(int /*index*/, float* /*value*/) { return false; }

    // --- Names ---
    virtual bool logicalSwitchLabel(int /*index*/, String* /*out*/) { return false; }
    virtual bool telemetryControlLabel(int /*index*/, String* /*out*/) { return false; }
    virtual bool luaControlLabel(int /*index*/, String* /*out*/) { return false; }
    // Position (0-based) of the timer with that identifier in the timer list; -1 when none.
    virtual int timerPosition(int16_t /*timerId*/) { return -1; }
    // Position of the flight mode with that identifier among those in use; -1 when none.
    virtual int flightModePosition(int16_t /*modeId*/) { return -1; }
    // Short name of the function with that identifier (0..42).
    virtual bool functionShortName(int16_t /*functionId*/, String* /*out*/) { return false; }
};

// Installs the provider used by every SwitchItem (null restores the empty
// default provider). The provider must outlive its use.
void setSwitchSources(SwitchSources* sources);
SwitchSources& switchSources();

// A reference to a control source: a physical input or a logical source
// (logical switch, voice command, telemetry control, accelerometer, timer,
// function, output channel, flight mode, sequencer, PPM input, digital trim,
// Lua control, always on). value() turns it into -4000..4000.
#pragma pack(push, 1)
class SwitchItem
{
public:
    enum Flag : uint8_t
    {
        FlagReverse = 0x01,
        FlagProportional = 0x02,
        FlagThresholdMode = 0x04,
        FlagProportionalAllowed = 0x08,
        FlagFullRange = 0x10,
        FlagBit5 = 0x20,
        FlagNoVoiceCommands = 0x40,
        FlagSwitchState = 0x80,
    };

    enum Kind : int8_t
    {
        KindPhysical = -1,
        KindLogicalSwitchFirst = 0,
        KindLogicalSwitchLast = 31,
        KindVoiceCommandFirst = 32,
        KindVoiceCommandLast = 47,
        KindTelemetryControlFirst = 48,
        KindTelemetryControlLast = 63,
        KindAccelerometerFirst = 64,
        KindAccelerometerLast = 71,
        KindTimer = 76,
        KindFunction = 77,
        KindChannel = 78,
        KindFlightMode = 79,
        KindSequencerFirst = 80,
        KindSequencerLast = 89,
        KindPpmFirst = 90,
        KindPpmLast = 97,
        KindTrimFirst = 106,
        KindTrimLast = 111,
        KindLuaControlFirst = 116,
        KindLuaControlLast = 125,
        KindAlwaysOn = 127,
    };

    static constexpr int16_t ValueMax = 4000;
    static constexpr int16_t ValueMin = -4000;
    static constexpr uint8_t NoInput = 255;
    static constexpr uint8_t LastInputSlot = 25;
    static constexpr int16_t HysteresisBand = 99;
    static constexpr int16_t BrakeFunctionId = 31;

    // The cleared state, flags = full range plus proportional allowed /
    // no voice commands as asked.
    SwitchItem(bool proportionalAllowed = false, bool noVoiceCommands = false);

    // Back to the cleared state; keeps bits 3 and 6.
    void clear();
    // A physical input used as a switch (kind -1).
    void assignInput(uint8_t inputIndex, int16_t controlId, int16_t threshold);
    // A physical input used proportionally; nothing when not allowed.
    void assignProportional(uint8_t inputIndex, int16_t controlId);
    // A logical source in threshold mode.
    void assignSource(int8_t kind, int16_t threshold, int16_t controlId);
    // The setter for reading and building records.
    void assign(int16_t controlId, int8_t kind, bool reverse, bool proportional, bool fullRange,
                bool bit5, int16_t threshold, bool thresholdMode);

    // The control value -4000..4000; updates the switch-state bit.
    int16_t value();
    // 4000 or -4000 against the threshold, with the +-99 hysteresis band when
    // withBand is set; updates the switch-state bit.
    int16_t compareThreshold(int16_t v, bool withBand);

    // The table entry of a physical input with controlId > 0 and a slot <= 25.
    PhysicalControl* physicalControl() const;
    // Name shown for the source ("??" when unknown).
    String name() const;
    String logicalName() const;

    bool isAssigned() const { return controlId > 0 || kind >= 0; }
    bool isPhysical() const { return kind < 0; }
    bool hasFlag(uint8_t flag) const { return (flags & flag) != 0; }

    int16_t controlId;
    uint8_t inputIndex;
    uint8_t flags;
    int16_t threshold;
    int8_t kind;

private:
    int16_t emulatedValue(int32_t v) const;
    int16_t physicalValue();
    int16_t logicalValue();
    // logicalName() without taking the model lock.
    String lookUpLogicalName() const;
    int16_t convert(int32_t v, bool withBand);
    void setFlag(uint8_t flag, bool on);
};
#pragma pack(pop)

static_assert(sizeof(SwitchItem) == 7, "SwitchItem is a 7-byte record");

// Writes the item as one JSON string value: eight comma-separated integers
// (controlId, reverse, proportional, proportionalAllowed, fullRange,
// threshold, kind, -thresholdMode). Returns the writer's result.
int writeSwitchItem(JsonDoc& writer, const SwitchItem& item);
// Formats the text form into out (at least SwitchItemTextSize bytes).
constexpr int SwitchItemTextSize = 48;
void formatSwitchItem(const SwitchItem& item, char* out);
// Clears the item, parses the text form and applies it; false (item left
// cleared) when the text is malformed or null.
bool readSwitchItem(const char* text, SwitchItem& item);
