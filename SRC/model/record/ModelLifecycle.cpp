#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "platform/Locale.h"

#include <cstring>

// Construction defaults, clearing and copying of a model, and the receiver
// registration that goes with installing one.

namespace {

constexpr int32_t LowVoltageThreshold = 450;
constexpr uint8_t LowVoltageDecimals = 2;
constexpr uint8_t ReceiverVoltageParam = 1;
constexpr int16_t ThrottleSwitchThreshold = 600;
constexpr uint8_t ThrottleTrimMode = 2;
constexpr int32_t VTailTailType = 2;
constexpr int8_t VTailFullMix = 100;
constexpr int SticksWithTrims = 4; // trims 5 and 6 have no stick

constexpr uint8_t DefaultGlobalOptions[4] = {0xE0, 0xFF, 0x10, 0x00};
constexpr uint16_t DefaultModelFlags =
    Model::FlagSingleMotorDirection | Model::FlagLogReceiver | Model::FlagLogAlarms;
// Model-flag bits that a copy takes over from the source.
constexpr uint16_t CopiedModelFlags = Model::FlagSingleMotorDirection | Model::FlagDoublePath |
                                      Model::FlagLogReceiver | Model::FlagLogAlarms |
                                      Model::FlagReadFromFile;
// Receiver-flag bits that a copy takes over from the source.
constexpr uint8_t CopiedReceiverFlags = Model::ReceiverIgnorePpm | Model::Receiver900Enabled;

// The pairing-pending and receivers-changed bits of the global options.
void clearPairingBits(Model& model)
{
    model.setGlobalOption(Model::OptReceiver1Pending, false);
    model.setGlobalOption(Model::OptReceiver2Pending, false);
    model.setGlobalOption(Model::OptRcSwitchPending, false);
    model.setGlobalOption(Model::OptReceiversChanged, false);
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

void resetTypeSpecific(Model& model)
{
    model.wingType = 0;
    model.tailType = 0;
    model.motorCount = 1;
    model.gearServoCount = 0;
    model.airbrakeServoCount = 0;
    model.swashType = 0;
    model.rotorDirection = 0;
    model.channelOptions = 0;
    std::memset(model.leverLengths, 100, sizeof model.leverLengths);
    std::memset(model.swashMix, 50, sizeof model.swashMix);
    model.servoAngle = 120;
    model.servoRotation = 0;
    model.swashRingValue = 100;
    model.gimbalMode = 0;
}

void copyTypeSpecific(Model& to, const Model& from)
{
    to.wingType = from.wingType;
    to.tailType = from.tailType;
    to.motorCount = from.motorCount;
    to.gearServoCount = from.gearServoCount;
    to.airbrakeServoCount = from.airbrakeServoCount;
    to.swashType = from.swashType;
    to.rotorDirection = from.rotorDirection;
    to.channelOptions = from.channelOptions;
    std::memcpy(to.leverLengths, from.leverLengths, sizeof to.leverLengths);
    std::memcpy(to.swashMix, from.swashMix, sizeof to.swashMix);
    to.servoAngle = from.servoAngle;
    to.servoRotation = from.servoRotation;
    to.swashRingValue = from.swashRingValue;
    to.gimbalMode = from.gimbalMode;
}

// The working values of the model processing; engine hold is let go.
void resetRuntime(Model& model)
{
    model.runtime = ModelRuntime();
    model.modelFlags &= ~Model::FlagEngineHold;
}

void resetSoundAndSensorSettings(Model& model)
{
    model.vario = Vario();
    model.voiceSettings = VoiceSettings();
    model.accelerometer = AccelerometerSettings();
    model.audioPlayer = AudioPlayerSettings();
    model.voiceRec = VoiceRecSettings();
}

void copySoundAndSensorSettings(Model& to, const Model& from)
{
    to.vario = from.vario;
    to.voiceSettings = from.voiceSettings;
    to.accelerometer = from.accelerometer;
    to.audioPlayer = from.audioPlayer;
    to.voiceRec = from.voiceRec;
}

// Every model-wide control source, cleared with its own capability flags.
void clearControlSources(Model& model)
{
    model.rcSwitchControl = SwitchItem();
    model.autotrimSwitch = SwitchItem();
    model.trainerSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    model.loggingSwitch = SwitchItem();
    model.markerSwitch = SwitchItem();
    model.telemetryVoiceSwitch = SwitchItem();
    model.throttleCutSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    model.throttleIdleSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    model.menuLeftSwitch = SwitchItem();
    model.menuRightSwitch = SwitchItem();
    model.flightModeAnnounceSwitch = SwitchItem();
    for (SwitchItem& control : model.saveControls) {
        control = SwitchItem();
    }
}

void copyControlSources(Model& to, const Model& from)
{
    to.rcSwitchControl = from.rcSwitchControl;
    to.autotrimSwitch = from.autotrimSwitch;
    to.trainerSwitch = from.trainerSwitch;
    to.loggingSwitch = from.loggingSwitch;
    to.markerSwitch = from.markerSwitch;
    to.telemetryVoiceSwitch = from.telemetryVoiceSwitch;
    to.throttleCutSwitch = from.throttleCutSwitch;
    to.throttleIdleSwitch = from.throttleIdleSwitch;
    to.menuLeftSwitch = from.menuLeftSwitch;
    to.menuRightSwitch = from.menuRightSwitch;
    to.flightModeAnnounceSwitch = from.flightModeAnnounceSwitch;
    std::memcpy(to.saveControls, from.saveControls, sizeof to.saveControls);
    std::memcpy(to.trainerSwitches, from.trainerSwitches, sizeof to.trainerSwitches);
}

// Copies the elements of a fixed list; a list too small for the source's
// count stays empty.
template <typename T> void copyList(Vector<T>& to, const Vector<T>& from)
{
    to.clear();
    if (from.count() <= to.capacity()) {
        to = from;
    }
}

// A copy of a property node list in the firmware heap; null when the list
// is empty or the heap cannot hold all of it (nothing is left behind then).
LuaPropNode* copyPropNodes(const LuaPropNode* list, bool* failed)
{
    LuaPropNode* first = nullptr;
    LuaPropNode** tail = &first;
    for (const LuaPropNode* node = list; node && !*failed; node = node->next) {
        LuaPropNode* copy = nullptr;
        switch (node->type) {
        case LuaPropNode::TypeInt:
            copy = node->key ? newPropInt(node->owner, node->key, node->value.integer)
                             : newPropIntElement(node->owner, node->value.integer);
            break;
        case LuaPropNode::TypeText:
            copy = node->key ? newPropString(node->owner, node->key, node->value.text)
                             : newPropStringElement(node->owner, node->value.text);
            break;
        case LuaPropNode::TypeSwitch:
            copy = newPropSwitch(node->owner, node->key, *node->value.control);
            break;
        case LuaPropNode::TypeArray: {
            LuaPropNode* elements = copyPropNodes(node->value.elements, failed);
            copy = *failed ? nullptr : newPropArray(node->owner, node->key, elements);
            if (!copy) {
                freePropNodes(elements);
            }
            break;
        }
        default:
            break;
        }
        if (!copy) {
            *failed = true;
            break;
        }
        *tail = copy;
        tail = &copy->next;
    }
    if (*failed) {
        freePropNodes(first);
        return nullptr;
    }
    return first;
}

void freeLuaProps(Model& model)
{
    for (LuaPropsEntry& entry : model.luaProps) {
        freePropNodes(entry.nodes);
        entry.nodes = nullptr;
    }
    model.luaProps.clear();
}

// Each model owns its property nodes: the destination gets copies. An entry
// whose nodes the heap cannot hold is left out.
void copyLuaProps(Model& to, const Model& from)
{
    freeLuaProps(to);
    for (const LuaPropsEntry& entry : from.luaProps) {
        bool failed = false;
        LuaPropsEntry copy = entry;
        copy.nodes = copyPropNodes(entry.nodes, &failed);
        if (!failed) {
            to.luaProps.append(copy);
        }
    }
}

void resetCommandRuntime(Command& command)
{
    command.currentValue = 0;
    command.intervalCounter = 0;
    command.confirmRequest = 0;
    command.armed = 0;
    command.pending = 0;
    command.switchLatch = 1;
}

// A model made by the new-model wizard gets fresh switch thresholds, the
// system's control types for Sk and Sl, the radio modes of its channel
// options and trims that follow the sticks.
void applyWizardControls(Model& model, Config& config)
{
    PhysicalControlTable& controls = config.controls;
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
            const int index = trim < SticksWithTrims ? model.functionIndexForStick(trim) : -1;
            if (index < 0) {
                continue;
            }
            functionId = model.functions[static_cast<uint16_t>(index)].id;
            throttleMode = functionId == FunctionId::Throttle &&
                           !(model.modelType == Model::TypeGeneral &&
                             (model.modelFlags & Model::FlagSingleMotorDirection) == 0);
        }
        for (int mode = 0; mode < model.flightModeCount; ++mode) {
            DigitalTrim& digitalTrim = model.flightModes[mode].digitalTrims[trim];
            digitalTrim.functionId = functionId;
            if (throttleMode) {
                digitalTrim.bits =
                    static_cast<uint8_t>((digitalTrim.bits & ~DigitalTrim::ModeMask) |
                                         (ThrottleTrimMode << DigitalTrim::ModeShift));
            }
        }
    }
    if (model.tailType == VTailTailType) {
        for (int mode = 0; mode < model.flightModeCount; ++mode) {
            int8_t* mix = model.flightModes[mode].vTailDeltaAilevator;
            mix[0] = mix[1] = VTailFullMix;
            mix[4] = mix[5] = 0;
        }
    }
}

// A loaded model's recorded switch thresholds and options.
void applyControlSetups(const Model& source, PhysicalControlTable& controls)
{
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
    if ((model.channelOptions & Model::Channel24) != 0) {
        config.enable24ChannelMode();
    } else {
        config.disable24ChannelMode();
    }
}

} // namespace

Model::~Model()
{
    freeLuaProps(*this);
}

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

void Model::clear(bool full)
{
    Config& config = appConfig();
    newModelFlags = 0;
    foreignModelMarker = 0;
    modified = 0;
    receiverId1 = 0;
    receiverId2 = 0;
    rcSwitchId = 0;
    rcSwitchOption = 0;
    std::memset(rcSwitchTexts, 0, sizeof rcSwitchTexts);
    stxId = 0;
    ttxId = 0;
    receiver900Id = 0;
    receiver900Switch = clearedSwitch(SwitchDefaults::Proportional);
    std::memset(fileName, 0, sizeof fileName);
    receiverFlags = 0;
    flightModeCount = 0;
    runtime.runState = RunNone;

    modelType = TypeAircraft;
    timeResetMode = 1;
    modelTime = 0;
    resetTypeSpecific(*this);
    std::memcpy(globalOptions, DefaultGlobalOptions, sizeof globalOptions);
    modelFlags = DefaultModelFlags;
    throttleCutValue = -4000;
    throttleIdleValue = 0;
    clockSensorId = 0;
    clockParam = 0;
    clockType = 2;
    colorScheme = config.colorScheme;
    backgroundShown = 0;
    backgroundTransparency = 0;
    mainPageOpacity = 217;
    for (int i = 0; i < MorseLetters; ++i) {
        // The default files of the letters A..Z are consecutive texts.
        setCharField(morseFiles[i], Locale::builtinText(textIdAfter(TextId::AltitudeWav, i)));
    }
    morseEnabled = AllMorseLetters;
    controlKType = config.controlKL(false);
    controlLType = config.controlKL(true);
    std::memset(globalTrims, 1, sizeof globalTrims);
    preflightMask = 0;
    resetRuntime(*this);
    resetSoundAndSensorSettings(*this);

    if (full) {
        name = "";
        image = "";
        backgroundImage = "";
        clearControlSources(*this);
        for (TrainerSwitch& trainer : trainerSwitches) {
            trainer = TrainerSwitch();
        }
        functions.clear();
        freeMixes.clear();
        timers.clear();
        userMenu.clear();
        telemetryItems.clear();
        voiceOutputs.clear();
        alarms.clear();
        eventSounds.clear();
        controlSetups.clear();
        commands.clear();
        for (ModelServo& servo : servos) {
            servo.reset();
        }
        for (uint16_t i = 0; i < logicSwitches.count(); ++i) {
            LogicSwitch cleared(i);
            std::memcpy(cleared.shortLabel, logicSwitches[i].shortLabel, sizeof cleared.shortLabel);
            cleared.switch1 = logicSwitches[i].switch1;
            cleared.switch2 = logicSwitches[i].switch2;
            logicSwitches[i] = cleared;
        }
        for (uint16_t i = 0; i < telemetryControls.count(); ++i) {
            TelemetryControl cleared(i);
            std::memcpy(cleared.shortLabel, telemetryControls[i].shortLabel,
                        sizeof cleared.shortLabel);
            cleared.label = telemetryControls[i].label;
            cleared.enableSwitch = telemetryControls[i].enableSwitch;
            telemetryControls[i] = cleared;
        }
        for (Sequencer& sequencer : sequencers) {
            sequencer = Sequencer();
        }
        for (SoundOfControl& sound : controlSounds) {
            sound = SoundOfControl();
        }
        for (ServoTelemetryItem& item : servoTelemetry) {
            item = ServoTelemetryItem();
        }
        for (LuaControl& control : luaControls) {
            control = LuaControl();
        }
        freeLuaProps(*this);
    }
}

Model& Model::copyFrom(const Model& source)
{
    runtime.runState = RunNone;

    name = source.name;
    description = source.description;
    image = source.image;
    backgroundImage = source.backgroundImage;
    std::memcpy(fileName, source.fileName, sizeof fileName);
    foreignModelMarker = source.foreignModelMarker;
    modelTime = source.modelTime;
    timeResetMode = source.timeResetMode;
    modelType = source.modelType;
    receiverId1 = source.receiverId1;
    receiverId2 = source.receiverId2;
    rcSwitchId = source.rcSwitchId;
    rcSwitchOption = source.rcSwitchOption;
    std::memcpy(rcSwitchTexts, source.rcSwitchTexts, sizeof rcSwitchTexts);
    stxId = source.stxId;
    ttxId = source.ttxId;
    receiverFlags = source.receiverFlags & CopiedReceiverFlags;
    receiver900Id = source.receiver900Id;
    receiver900Switch = source.receiver900Switch;
    copyTypeSpecific(*this, source);
    std::memcpy(globalOptions, source.globalOptions, sizeof globalOptions);
    clearPairingBits(*this);
    modelFlags = static_cast<uint16_t>((modelFlags & ~CopiedModelFlags) |
                                       (source.modelFlags & CopiedModelFlags));
    std::memcpy(globalTrims, source.globalTrims, sizeof globalTrims);
    copyControlSources(*this, source);
    throttleCutValue = source.throttleCutValue;
    throttleIdleValue = source.throttleIdleValue;
    controlKType = source.controlKType;
    controlLType = source.controlLType;
    std::memcpy(morseFiles, source.morseFiles, sizeof morseFiles);
    morseEnabled = source.morseEnabled;
    clockSensorId = source.clockSensorId;
    clockParam = source.clockParam;
    clockType = source.clockType;
    colorScheme = source.colorScheme;
    backgroundShown = source.backgroundShown;
    backgroundTransparency = source.backgroundTransparency;
    mainPageOpacity = source.mainPageOpacity;
    preflightMask = source.preflightMask;
    copySoundAndSensorSettings(*this, source);
    for (int i = 0; i < Sequencer::Count; ++i) {
        sequencers[i] = source.sequencers[i];
    }
    std::memcpy(controlSounds, source.controlSounds, sizeof controlSounds);
    std::memcpy(servoTelemetry, source.servoTelemetry, sizeof servoTelemetry);

    modified = 0;
    // A new model (made by the wizard) tells the home screen it just arrived.
    newModelFlags = (source.newModelFlags & NewModelWizard) != 0 ? NewModelRunning : 0;
    helicopterSystem = source.helicopterSystem;
    resetRuntime(*this);
    for (LuaControl& control : luaControls) {
        control = LuaControl();
    }

    copyList(logicSwitches, source.logicSwitches);
    copyList(userMenu, source.userMenu);
    copyList(telemetryItems, source.telemetryItems);
    copyList(telemetryControls, source.telemetryControls);
    copyList(voiceOutputs, source.voiceOutputs);
    copyList(eventSounds, source.eventSounds);
    copyList(servos, source.servos);
    copyList(functions, source.functions);
    copyList(freeMixes, source.freeMixes);
    copyList(timers, source.timers);
    copyList(alarms, source.alarms);
    copyList(commands, source.commands);
    for (Command& command : commands) {
        resetCommandRuntime(command);
    }
    flightModeCount = source.flightModeCount;
    for (int i = 0; i < flightModeCount && i < FlightMode::MaxModes; ++i) {
        flightModes[i] = source.flightModes[i];
    }
    copyLuaProps(*this, source);

    resetDeviceRegistry();

    Config& config = appConfig();
    const bool wizardModel = (source.newModelFlags & NewModelWizard) != 0;
    if (wizardModel) {
        applyWizardControls(*this, config);
        applyRadioModes(*this, config, 0);
    } else if (!source.controlSetups.isEmpty()) {
        applyControlSetups(source, config.controls);
        constexpr int32_t DoublePathMode = 3;
        applyRadioModes(*this, config, (modelFlags & FlagDoublePath) != 0 ? DoublePathMode : 0);
    }

    runtime.runState = source.runtime.runState != RunNone || wizardModel ? RunLoaded : RunNone;
    return *this;
}

bool Model::listsIntact() const
{
    const bool anyFailed =
        servos.allocFailed() || logicSwitches.allocFailed() || functions.allocFailed() ||
        freeMixes.allocFailed() || timers.allocFailed() || userMenu.allocFailed() ||
        telemetryItems.allocFailed() || telemetryControls.allocFailed() ||
        voiceOutputs.allocFailed() || alarms.allocFailed() || eventSounds.allocFailed() ||
        controlSetups.allocFailed() || commands.allocFailed() || luaProps.allocFailed();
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

int Model::registerReceiverDevices()
{
    DeviceRegistry& registry = deviceRegistry();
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
    deviceRegistry().reset(true);
    registerReceiverDevices();
}
