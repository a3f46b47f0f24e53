/*
 * Brings models into a defined state: clears them, gives them default content, copies one into
 * another and makes a copy the current model. Plain fields go through field tables and the lists
 * through one tuple of member pointers, with overloads of clearList() and copyList() for lists
 * that need special care. makeCurrentModel() is the widest path: it copies the source, registers
 * the receivers of the result and then applies control and radio settings to the global Config.
 * The remaining methods change receiver pairing, where the model's pending bits and the Config are
 * updated together.
 */
#include "devices/registry/DeviceRegistry.h"
#include "model/record/AccelFields.h"
#include "model/record/DisplayedFields.h"
#include "model/record/LuaControlFields.h"
#include "model/record/Model.h"
#include "model/record/ModelFields.h"
#include "model/record/SoundFields.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "platform/Locale.h"

#include <cstring>
#include <tuple>

// Construction defaults, clearing and copying of a model, and the receiver
// registration that goes with installing one.

namespace {

// Read with the two decimals below, 450 is 4.50.
constexpr int32_t LowVoltageThreshold = 450;
constexpr uint8_t LowVoltageDecimals = 2;
constexpr uint8_t ReceiverVoltageParam = 1;
constexpr int16_t ThrottleSwitchThreshold = 600;
constexpr uint8_t ThrottleTrimMode = 2;
constexpr int32_t VTailTailType = 2;
constexpr int8_t VTailFullMix = 100;
constexpr int SticksWithTrims = 4; // trims 5 and 6 have no stick

// Model-flag bits outside the file's fields: cleared by clear(), kept by a
// copy except the read-from-file bit, which the copy takes over.
constexpr uint16_t StateModelFlags = Model::FlagAutotrim | Model::FlagEngineHold |
                                     Model::FlagPreflightPending | Model::FlagLoggingSwitchOn |
                                     Model::FlagReadFromFile;

// The pairing-pending and receivers-changed bits of the global options.
void clearPairingBits(Model& model)
{
    model.storeGlobalOption(Model::OptReceiver1Pending, false);
    model.storeGlobalOption(Model::OptReceiver2Pending, false);
    model.storeGlobalOption(Model::OptRcSwitchPending, false);
    model.storeGlobalOption(Model::OptReceiversChanged, false);
}

// The receiver-voltage alarm of a new model.
AlarmSound receiverVoltageAlarm()
{
    AlarmSound alarm;
    alarm.sensorId = 0;
    alarm.sensorParam = ReceiverVoltageParam;
    alarm.threshold = LowVoltageThreshold;
    alarm.decimals = LowVoltageDecimals;
    return alarm;
}

// The working values of the model processing; engine hold is let go.
void resetRuntime(Model& model)
{
    // This replaces runState as well, so copyFrom() must set its final run state after this call.
    model.runtime = ModelRuntime();
    model.modelFlags &= ~Model::FlagEngineHold;
}

void resetSoundAndSensorSettings(Model& model)
{
    model.vario = Vario();
    model.voiceSettings = VoiceSettings();
    // The table is cleared in full even when clear() runs with `full` false. The mix state is
    // reset by its own assignment beside it.
    clearFields(AccelFields, model.accelerometer, true);
    model.accelerometer.mix = AccelMixState();
    model.audioPlayer = AudioPlayerSettings();
    model.voiceRec = VoiceRecSettings();
}

void copySoundAndSensorSettings(Model& to, const Model& from)
{
    to.vario = from.vario;
    to.voiceSettings = from.voiceSettings;
    // Mirrors resetSoundAndSensorSettings(): a setting added to one of the two belongs in the
    // other, or it would survive a clear or be lost in a copy.
    copyFields(AccelFields, to.accelerometer, from.accelerometer);
    to.accelerometer.mix = from.accelerometer.mix;
    to.audioPlayer = from.audioPlayer;
    to.voiceRec = from.voiceRec;
}

// The model's lists, named once: clear(), copyFrom() and listsIntact() walk
// them.
constexpr auto ModelLists = std::tuple{
    &Model::servos,       &Model::logicSwitches, &Model::functions,      &Model::freeMixes,
    &Model::timers,       &Model::userMenu,      &Model::telemetryItems, &Model::telemetryControls,
    &Model::voiceOutputs, &Model::alarms,        &Model::eventSounds,    &Model::controlSetups,
    &Model::commands,     &Model::luaProps,
};

// Calls `visit` with each list of `model` (const or not), or with each pair
// of lists of `to` and `from`.
template <typename ModelRef, typename Visit> void forEachList(ModelRef& model, Visit visit)
{
    // std::apply() unpacks the member pointers and the comma fold calls `visit` once for each, in
    // tuple order. Since `visit` takes `auto&`, every call sees the list's own type, and the
    // matching clearList() or copyList() overload is chosen at compile time.
    std::apply([&](auto... list) { (visit(model.*list), ...); }, ModelLists);
}

template <typename Visit> void forEachList(Model& to, const Model& from, Visit visit)
{
    std::apply([&](auto... list) { (visit(to.*list, from.*list), ...); }, ModelLists);
}

// A full clear empties a list; the overloads below keep what the lists of
// fixed slots keep.
template <typename T, typename Order> void clearList(Vector<T, Order>& list)
{
    // Used for each list type that has no closer overload below.
    list.clear();
}

// Servos are reset in place.
void clearList(Vector<ModelServo>& servos)
{
    // The list keeps its count, so servo positions stay valid after a clear.
    for (ModelServo& servo : servos) {
        servo.reset();
    }
}

// Logical switches keep their names and sources.
void clearList(FixedVector<LogicSwitch, LogicSwitch::Count>& logicSwitches)
{
    for (uint16_t i = 0; i < logicSwitches.count(); ++i) {
        // A fresh switch for slot i takes over the kept fields and then replaces the old one. A
        // field added to LogicSwitch is therefore cleared unless it is carried over here.
        LogicSwitch cleared(i);
        std::memcpy(cleared.shortLabel, logicSwitches[i].shortLabel, sizeof cleared.shortLabel);
        cleared.switch1 = logicSwitches[i].switch1;
        cleared.switch2 = logicSwitches[i].switch2;
        logicSwitches[i] = cleared;
    }
}

// Telemetry controls keep their names and kept fields.
void clearList(FixedVector<TelemetryControl, TelemetryControl::Count>& telemetryControls)
{
    for (uint16_t i = 0; i < telemetryControls.count(); ++i) {
        TelemetryControl cleared(i);
        std::memcpy(cleared.shortLabel, telemetryControls[i].shortLabel, sizeof cleared.shortLabel);
        // The table decides which fields count as kept, so a change there also changes what a full
        // clear leaves behind.
        copyKeptFields(TelemetryControlFields, cleared, telemetryControls[i]);
        telemetryControls[i] = cleared;
    }
}

// The property data goes back to the heap.
void clearList(FixedVector<LuaPropsEntry, LuaPropsEntry::MaxEntries>& luaProps)
{
    // The entries refer to their nodes by plain pointer, so the nodes must be freed while the list
    // still leads to them. Setting the pointer to null keeps a cleared slot from naming freed
    // memory.
    for (LuaPropsEntry& entry : luaProps) {
        freePropNodes(entry.nodes);
        entry.nodes = nullptr;
    }
    luaProps.clear();
}

// Copies the elements of a fixed list; a list too small for the source's
// count stays empty.
template <typename T, typename Order>
void copyList(Vector<T, Order>& to, const Vector<T, Order>& from)
{
    // Clearing first means that `to` and `from` must be different lists: copying a list onto
    // itself would empty it.
    to.clear();
    if (from.count() <= to.capacity()) {
        to = from;
    }
}

// The control setups are not copied: making a model current applies them to
// the settings instead.
void copyList(FixedVector<ModelControlSetup, ModelControlSetup::MaxSetups>& /*to*/,
              const FixedVector<ModelControlSetup, ModelControlSetup::MaxSetups>& /*from*/)
{
}

// Each model owns its property nodes: the destination gets copies. An entry
// whose nodes the heap cannot hold is left out.
void copyList(FixedVector<LuaPropsEntry, LuaPropsEntry::MaxEntries>& to,
              const FixedVector<LuaPropsEntry, LuaPropsEntry::MaxEntries>& from)
{
    // Frees the destination's own nodes before new ones are made, so the heap need not hold both
    // sets at once.
    clearList(to);
    for (const LuaPropsEntry& entry : from) {
        bool failed = false;
        // For a moment this copy shares the source's nodes. The next line replaces the pointer,
        // and only an entry with nodes of its own is appended; otherwise both models would free
        // the same memory.
        LuaPropsEntry copy = entry;
        copy.nodes = copyPropNodes(entry.nodes, &failed);
        if (!failed) {
            to.append(copy);
        }
    }
}

// A model made by the new-model wizard gets fresh switch thresholds, the
// system's control types for Sk and Sl, the radio modes of its channel
// options and trims that follow the sticks.
void applyWizardControls(Model& model, Config& config)
{
    PhysicalControlTable& controls = config.controls;
    // All thresholds are reset before the throttle's control gets its own pair, 600 and -600; the
    // other way round the reset would wipe them.
    for (PhysicalControl& control : controls.controls) {
        control.resetSwitchThresholds();
    }
    if (const ModelFunction* throttle = model.findFunction(FunctionId::Throttle)) {
        PhysicalControl* control = throttle->control.isPhysical()
                                       ? controls.find(throttle->control.controlId, nullptr)
                                       : nullptr;
        if (control) {
            control->setSwitchThresholds(ThrottleSwitchThreshold, -ThrottleSwitchThreshold);
        }
    }
    constexpr int ControlK = 18;
    constexpr int ControlL = 19;
    // The two calls differ in the argument as well as in the control: false asks for the type of
    // the first, true for that of the second. A control that is not present keeps its type.
    if (controls.controls[ControlK].isPresent()) {
        controls.setType(ControlK, config.controlKL(false));
    }
    if (controls.controls[ControlL].isPresent()) {
        controls.setType(ControlL, config.controlKL(true));
    }

    for (int trim = 0; trim < DigitalTrim::Count; ++trim) {
        int16_t functionId = 0;
        bool throttleMode = false;
        if (model.modelType != Model::TypeMulticopter) {
            // Trims beyond the four sticks, and sticks without a function, give -1 and leave their
            // trim as it is. In a multicopter this lookup is skipped, and every trim gets function
            // id 0.
            const int index = trim < SticksWithTrims ? model.functionIndexForStick(trim) : -1;
            if (index < 0) {
                continue;
            }
            functionId = model.functions[static_cast<uint16_t>(index)].id;
            // The throttle trim mode is set for a throttle on the stick, except in a general model
            // without FlagSingleMotorDirection. Where it is not set, the trim keeps the mode it
            // had.
            throttleMode = functionId == FunctionId::Throttle &&
                           !(model.modelType == Model::TypeGeneral &&
                             (model.modelFlags & Model::FlagSingleMotorDirection) == 0);
        }
        for (int mode = 0; mode < model.flightModeCount; ++mode) {
            DigitalTrim& digitalTrim = model.flightModes[mode].digitalTrims[trim];
            digitalTrim.functionId = functionId;
            if (throttleMode) {
                // Replaces only the mode bits with ThrottleTrimMode; the other bits of the byte
                // stay.
                digitalTrim.bits =
                    static_cast<uint8_t>((digitalTrim.bits & ~DigitalTrim::ModeMask) |
                                         (ThrottleTrimMode << DigitalTrim::ModeShift));
            }
        }
    }
    if (model.tailType == VTailTailType) {
        for (int mode = 0; mode < model.flightModeCount; ++mode) {
            // Writes elements 0, 1, 4 and 5 only; the rest of the array keeps its values.
            int8_t* mix = model.flightModes[mode].vTailDeltaAilevator;
            mix[0] = mix[1] = VTailFullMix;
            mix[4] = mix[5] = 0;
        }
    }
}

// A loaded model's recorded switch thresholds and options.
void applyControlSetups(const Model& source, PhysicalControlTable& controls)
{
    // A setup whose id is not in the table is passed over, and a control without a setup keeps its
    // present thresholds and options.
    for (const ModelControlSetup& setup : source.controlSetups) {
        if (PhysicalControl* control = controls.find(setup.id, nullptr)) {
            control->setSwitchThresholds(setup.swOn, setup.swOff);
            control->setOptions(static_cast<uint8_t>(setup.reqPos), setup.buttMem != 0);
        }
    }
}

void applyRadioModes(const Model& model, Config& config, int32_t wirelessMode)
{
    config.setWirelessMode(wirelessMode);
    // Both cases are set explicitly, so the channel mode of the model used before does not stay
    // on.
    if ((model.channelOptions & Model::Channel24) != 0) {
        config.enable24ChannelMode();
    } else {
        config.disable24ChannelMode();
    }
}

} // namespace

Model::~Model()
{
    // The property nodes are held by plain pointers, so nothing else would free them with the
    // model.
    clearList(luaProps);
}

// Meant for a model that clear(true) has just emptied: the alarm is appended without looking for
// an existing one, so a second call would add a second alarm.
void Model::addDefaultContent()
{
    flightModes[0].id = 1;
    flightModes[0].label = Locale::builtinText(TextId::Default750);
    flightModeCount = 1;
    AlarmSound alarm = receiverVoltageAlarm();
    alarm.state |= AlarmSound::StateActive;
    setCharField(alarm.file, Locale::builtinText(TextId::LowUWav));
    alarms.append(alarm);
    modelFlags &= ~FlagLoggingSwitchOn;
}

// Fills in what is missing and leaves existing flight modes alone. Unlike addDefaultContent() it
// resets the first flight mode before use, and it neither sets the active bit nor a sound file on
// the alarm it adds.
void Model::ensureDefaultContent()
{
    if (flightModeCount == 0) {
        flightModes[0] = FlightMode();
        flightModes[0].id = 1;
        flightModes[0].label = Locale::builtinText(TextId::Default750);
        flightModeCount = 1;
    }
    if (alarms.isEmpty() ||
        (alarms[0].sensorId != 0 && alarms[0].sensorParam != ReceiverVoltageParam)) {
        alarms.append(receiverVoltageAlarm());
    }
}

// Afterwards no flight mode is in use, so default or loaded content has to follow. With `full`
// false the lists, sequencers, control sounds, servo telemetry and Lua controls keep their
// contents, while the runtime and the sound and sensor settings are reset in both cases.
void Model::clear(bool full)
{
    for (std::span<const Field<Model>> table : ModelSectionTables) {
        clearFields(table, *this, full);
    }
    // Comes after the tables so that the radio's present color scheme is what remains.
    colorScheme = appConfig().colorScheme;
    newModelFlags = 0;
    modified = 0;
    receiverFlags &= ~Receiver900Pending;
    modelFlags &= ~StateModelFlags;
    clearPairingBits(*this);
    storeGlobalOption(OptRcSwitchShutdownRequested, false);
    flightModeCount = 0;
    preflightMask = 0;
    resetRuntime(*this);
    resetSoundAndSensorSettings(*this);

    if (full) {
        forEachList(*this, [](auto& list) { clearList(list); });
        for (Sequencer& sequencer : sequencers) {
            sequencer = Sequencer();
        }
        for (SoundOfControl& sound : controlSounds) {
            clearFields(ControlSoundFields, sound, true);
        }
        for (ServoTelemetryItem& item : servoTelemetry) {
            clearFields(ServoTelemetryFields, item, true);
            item.valueType = 0; // with the bits beside the width
        }
        for (LuaControl& control : luaControls) {
            clearFields(LuaControlFields, control, true);
        }
    }
}

// The source must be another model, since the lists here are emptied before they are filled. No
// failure is reported: listsIntact() tells afterwards whether a list could not get its memory or
// the flight modes are out of step.
Model& Model::copyFrom(const Model& source)
{
    // Set before the first field changes and raised to RunLoaded only in the last step, so the run
    // state does not call a half-copied model loaded.
    runtime.runState = RunNone;

    for (std::span<const Field<Model>> table : ModelSectionTables) {
        copyFields(table, *this, source);
    }
    // Pairing requests are not inherited; they are dropped after the field tables have been
    // copied, so none can come in with them.
    receiverFlags &= ~Receiver900Pending;
    clearPairingBits(*this);
    storeGlobalOption(OptRcSwitchShutdownRequested,
                      source.globalOption(OptRcSwitchShutdownRequested));
    // The other bits outside the file's fields keep this model's values here, but engine hold
    // falls in resetRuntime() below.
    modelFlags = static_cast<uint16_t>((modelFlags & ~FlagReadFromFile) |
                                       (source.modelFlags & FlagReadFromFile));
    preflightMask = source.preflightMask;
    copySoundAndSensorSettings(*this, source);
    for (int i = 0; i < Sequencer::Count; ++i) {
        sequencers[i] = source.sequencers[i];
    }
    for (int i = 0; i < SoundOfControl::Count; ++i) {
        copyFields(ControlSoundFields, controlSounds[i], source.controlSounds[i]);
    }
    for (int i = 0; i < ServoTelemetryItem::Count; ++i) {
        copyFields(ServoTelemetryFields, servoTelemetry[i], source.servoTelemetry[i]);
        servoTelemetry[i].valueType =
            source.servoTelemetry[i].valueType; // with the bits beside the width
    }

    modified = 0;
    // A new model (made by the wizard) tells the home screen it just arrived.
    newModelFlags = (source.newModelFlags & NewModelWizard) != 0 ? NewModelRunning : 0;
    helicopterSystem = source.helicopterSystem;
    // The working values start afresh instead of being copied, because they belong to the
    // processing of the source.
    resetRuntime(*this);
    restSequencers();
    // A copy starts with free Lua controls: their applications claim them.
    for (LuaControl& control : luaControls) {
        clearFields(LuaControlFields, control, true);
    }

    forEachList(*this, source, [](auto& to, const auto& from) { copyList(to, from); });
    flightModeCount = source.flightModeCount;
    // Only the modes in use are copied; slots beyond the count keep what this model had in them.
    // Spec and mix value lists match the function and mix lists by position, so they must come
    // from the same source.
    for (int i = 0; i < flightModeCount && i < FlightMode::MaxModes; ++i) {
        flightModes[i] = source.flightModes[i];
    }

    const bool wizardModel = (source.newModelFlags & NewModelWizard) != 0;
    // A wizard model counts as loaded even if the source never ran; otherwise the copy is loaded
    // only if the source had a run state.
    runtime.runState = source.runtime.runState != RunNone || wizardModel ? RunLoaded : RunNone;
    return *this;
}

// Wizard models take precedence over recorded control setups. A model with neither leaves the
// controls and radio modes of the Config untouched.
Model& Model::makeCurrentModel(const Model& source)
{
    copyFrom(source);
    // Registers the receivers of this model, so it has to follow the copy that brings their ids.
    resetDeviceRegistry();

    Config& config = appConfig();
    // Asks the source, because copyFrom() has already turned this model's own flag into
    // NewModelRunning. The control setups below also come from the source, as they are not copied.
    if ((source.newModelFlags & NewModelWizard) != 0) {
        applyWizardControls(*this, config);
        applyRadioModes(*this, config, 0);
    } else if (!source.controlSetups.isEmpty()) {
        applyControlSetups(source, config.controls);
        constexpr int32_t DoublePathMode = 3;
        applyRadioModes(*this, config, (modelFlags & FlagDoublePath) != 0 ? DoublePathMode : 0);
    }
    return *this;
}

// True when no list failed to get memory and each flight mode in use has one spec per function and
// one value record per free mix. With 8 functions and 3 mixes, every mode must hold 8 specs and 3
// mix records, as they are matched by position.
bool Model::listsIntact() const
{
    bool anyFailed = false;
    forEachList(*this, [&anyFailed](const auto& list) { anyFailed |= list.allocFailed(); });
    if (anyFailed) {
        return false;
    }
    for (int i = 0; i < flightModeCount && i < FlightMode::MaxModes; ++i) {
        const FlightMode& mode = flightModes[i];
        if (mode.functionSpecs.allocFailed() || mode.mixValues.allocFailed() ||
            mode.displayedItems.allocFailed() || mode.functionSpecs.count() != functions.count() ||
            mode.mixValues.count() != freeMixes.count()) {
            return false;
        }
    }
    return true;
}

// Requests a new pairing but keeps the receiver ids, unlike the disable methods below, which set
// them to 0. The second receiver takes part only in double-path operation.
void Model::restartPairing()
{
    Config& config = appConfig();
    setGlobalOption(OptReceiver1Pending, true);
    config.unbindPrimary();
    if ((modelFlags & FlagDoublePath) != 0) {
        setGlobalOption(OptReceiver2Pending, true);
        config.unbindSecondary();
    }
}

void Model::disablePrimaryModule()
{
    // The id goes to 0 together with the pending bit and the unbinding in the Config, so that
    // model and radio agree.
    receiverId1 = 0;
    setGlobalOption(OptReceiver1Pending, true);
    appConfig().unbindPrimary();
}

void Model::disableSecondaryModule()
{
    receiverId2 = 0;
    setGlobalOption(OptReceiver2Pending, true);
    appConfig().unbindSecondary();
}

void Model::disable900Module()
{
    receiver900Id = 0;
    // This pending bit lives in the receiver flags, not in the global options, so clear() and
    // copyFrom() drop it separately from clearPairingBits().
    receiverFlags |= Receiver900Pending;
    appConfig().reset900Pairing();
}

void Model::disableRcSwitch()
{
    rcSwitchId = 0;
    rcSwitchOption = 0;
    setGlobalOption(OptRcSwitchPending, true);
    // The RC switch shares its pairing with the 900 module: both disable methods reset the same
    // Config pairing.
    appConfig().reset900Pairing();
}

int Model::registerReceiverDevices()
{
    DeviceRegistry& registry = deviceRegistry();
    // The first receiver is registered in any case, the others only when their flags are set. The
    // result is that of the last addDevice() call made.
    int result = registry.addDevice(static_cast<uint32_t>(receiverId1));
    if ((modelFlags & FlagDoublePath) != 0) {
        result = registry.addDevice(static_cast<uint32_t>(receiverId2));
    }
    if ((receiverFlags & Receiver900Enabled) != 0) {
        result = registry.addDevice(static_cast<uint32_t>(receiver900Id));
    }
    return result;
}

void Model::resetDeviceRegistry()
{
    // Emptying the registry first keeps the receivers of the former model from staying beside the
    // new ones. The ids of this model must be in place by then.
    deviceRegistry().reset(true);
    registerReceiverDevices();
}
