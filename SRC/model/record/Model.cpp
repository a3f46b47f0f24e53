/*
 * Builds a model record with its default contents and gives access to its option bits, start-up
 * state and timers. The constructor fills the servo, logic switch and telemetry control lists in
 * index order, so an entry's position matches its number. Option and file name changes go through
 * requireEdit(), while timer lookups test the lock themselves and report failure without it.
 */
#include "model/record/Model.h"

#include "platform/Locale.h"

Model::Model(uint8_t servoCount) : servos(servoCount, true)
{
    for (uint8_t i = 0; i < servoCount; ++i) {
        ModelServo servo;
        servo.channel = i;
        servos.append(servo);
    }
    for (int i = 0; i < LogicSwitch::Count; ++i) {
        logicSwitches.append(LogicSwitch(i));
    }
    for (int i = 0; i < TelemetryControl::Count; ++i) {
        telemetryControls.append(TelemetryControl(i));
    }
    for (int i = 0; i < MorseLetters; ++i) {
        // The default files of the letters A..Z are consecutive texts.
        setCharField(morseFiles[i], Locale::builtinText(textIdAfter(TextId::AltitudeWav, i)));
    }
    flightModes[0].id = 1;
    addDefaultContent();
}

bool Model::globalOption(GlobalOption option) const
{
    // The high byte picks the array element and the low byte the bit: OptReceiver2Pending (0x0204)
    // tests mask 0x04 in globalOptions[2].
    return (globalOptions[option >> 8] & (option & 0xFF)) != 0;
}

void Model::setGlobalOption(GlobalOption option, bool on)
{
    requireEdit();
    storeGlobalOption(option, on);
}

void Model::storeGlobalOption(GlobalOption option, bool on)
{
    uint8_t& byte = globalOptions[option >> 8];
    const uint8_t mask = option & 0xFF;
    byte = static_cast<uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

void Model::setFileName(const char* name)
{
    requireEdit();
    setCharField(fileName, name);
}

int Model::acceptForeignModel()
{
    requireEdit();
    foreignModelMarker = 0;
    return 0;
}

int Model::completeStartup()
{
    switch (runtime.runState) {
    case RunNone:
        return 1;
    case RunStarting:
    case RunReady:
    case RunRunning:
        // RunRunning also lands here, so repeated calls are harmless and still answer 1.
        modelFlags &= ~FlagPreflightPending;
        runtime.runState = RunRunning;
        return 1;
    default: // loaded: still waits for its first output step
        return 0;
    }
}

void Model::requestReceiverCheck()
{
    // Needs an edit, because setGlobalOption() checks for one.
    setGlobalOption(OptReceiver1Pending, true);
    if ((modelFlags & FlagDoublePath) != 0) {
        setGlobalOption(OptReceiver2Pending, true);
    }
    if ((receiverFlags & Receiver900Enabled) != 0) {
        receiverFlags |= Receiver900Pending;
    }
}

Timer* Model::timer(int index)
{
    if (!isLocked() || index < 0 || index >= timers.count()) {
        return nullptr;
    }
    return &timers[static_cast<uint16_t>(index)];
}

// Ids are not list positions, so the id is first turned into an index; -1 covers both a missing
// lock and an unknown id.
Timer* Model::timerById(int16_t id)
{
    const int index = timerIndexById(id);
    return index < 0 ? nullptr : &timers[static_cast<uint16_t>(index)];
}

int Model::timerIndexById(int16_t id)
{
    if (!isLocked()) {
        return -1;
    }
    for (uint16_t i = 0; i < timers.count(); ++i) {
        if (timers[i].id == id) {
            return i;
        }
    }
    return -1;
}
