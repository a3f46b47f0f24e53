/*
 * Advances the model's sounds by one tick and hands those that become due to the installed output.
 * The step covers the flight mode announcement, the sounds bound to controls and the sounds bound
 * to switches, and does nothing unless the model runs with sound profile 2 or 3. Settings and
 * running state are kept in separate arrays paired by index, so the list operations have to keep
 * both in step.
 */
#include "model/sounds/Sounds.h"

#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"

#include <cstdlib>

namespace {

// Kept in the top bit of the announce state, above the flight mode number, so one comparison
// notices a change of either.
constexpr uint8_t AnnounceSwitchOn = 0x80;
constexpr int32_t CentreBand = 3; // percent moved before the position follows
constexpr int32_t StillBand = 2;  // percent of movement that counts as still
constexpr uint8_t StillCountMax = 30;
constexpr int32_t PercentLimit = 100;

SoundOutput defaultOutput;
SoundOutput* currentOutput = &defaultOutput;

bool hasSource(const SwitchItem& item)
{
    return item.controlId >= 1 || item.kind >= 0;
}

// Modes 1 and 3: a beep when the control crosses its centre.
void updateCentreBeep(SoundOfControlRuntime& entry, int32_t p)
{
    entry.stillCount = SoundOfControl::None;
    // A last value outside -100..100 means there is no earlier reading. Taking p as the last value
    // keeps the first tick from counting as a crossing.
    if (entry.lastPercent > PercentLimit || entry.lastPercent < -PercentLimit) {
        entry.lastPercent = static_cast<int8_t>(p);
    }
    const int32_t last = entry.lastPercent;
    if ((last > 0 && p <= 0) || (last < 0 && p >= 0)) {
        // From 0 neither crossing test can succeed, so jitter around the centre stays silent until
        // the control has moved more than 3 percent away.
        entry.lastPercent = 0;
        showToast(&appLocale().text(TextId::Beep1), 2);
    } else if (std::abs(p) > CentreBand) {
        // Follows halfway: last 40 and p 10 give 25. Within 3 percent of the centre the old value
        // stays, and with it the side the control came from.
        entry.lastPercent = static_cast<int8_t>((last + p) / 2);
    }
}

// Mode 2: follows the movement and counts the ticks without it.
void updateMovement(SoundOfControlRuntime& entry, int32_t p)
{
    const int32_t last = entry.lastPercent;
    // Measured against the stored position, not the previous tick, so slow drift adds up: from 10,
    // a move to 12 is still and a move to 13 counts.
    const int32_t moved = std::abs(p - last);
    if (std::abs(last) > PercentLimit || moved > StillBand) {
        // The first reading has nothing to compare with, so it does not count as a movement.
        if (last == SoundOfControl::None) {
            entry.stillCount = SoundOfControl::None;
        } else if (moved > StillBand) {
            entry.stillCount = 0;
        }
        entry.lastPercent = static_cast<int8_t>(p);
    } else if (entry.stillCount < StillCountMax) {
        ++entry.stillCount;
    }
}

void updateControlSound(SoundOfControl& sound, SoundOfControlRuntime& entry)
{
    if (sound.mode == 0 || !hasSource(sound.control)) {
        // Forgets the position, so a sound enabled later does not compare with an old one.
        entry.lastPercent = SoundOfControl::None;
        return;
    }
    const int32_t p = controlPercent(sound.control.value());
    if (sound.mode == 1 || sound.mode == 3) {
        updateCentreBeep(entry, p);
    } else if (sound.mode == 2) {
        updateMovement(entry, p);
    }
}

void playEventSound(const EventSound& sound, EventSoundRuntime& entry)
{
    soundOutput().soundFileDue(sound.file);
    if (sound.repeat != 0) {
        // The countdown is in milliseconds and the delay in tenths of a second: 15 gives 1500. The
        // entry stays playing, which brings the next repeat.
        entry.countdown = static_cast<int16_t>(sound.delay * 100);
    } else {
        entry.playing = 0;
        entry.countdown = 0;
    }
}

// The armed flag remembers that the switch was on at the last tick, and the playing flag that a
// sound is still to come. Switching on starts the countdown; later ticks run it down and then
// play.
void updateEventSound(EventSound& sound, EventSoundRuntime& entry, int32_t elapsedMs)
{
    const bool on = sound.eventSwitch.value() > 0;
    bool running = true;
    if (entry.armed != 0) {
        entry.armed = on ? 1 : 0;
        running = on;
    } else if (on) {
        // The switch has just turned on.
        entry.playing = 1;
        entry.armed = 1;
        const int32_t countdown = sound.delay * 100;
        if (countdown == 0) {
            entry.countdown = 0;
            playEventSound(sound, entry);
        } else {
            // The current tick already counts: a delay of 5 with a 100 ms tick starts at 400.
            entry.countdown = static_cast<int16_t>(countdown - elapsedMs);
        }
        return;
    } else {
        running = false;
    }
    // A repeating sound ends at once when its switch goes off.
    if (!running && sound.repeat != 0) {
        entry.playing = 0;
        entry.countdown = 0;
        return;
    }
    // A delayed single sound still comes after the switch went off.
    if (entry.countdown > 0) {
        if (entry.playing != 0) {
            // The tick that reaches zero does not play; the next one does.
            entry.countdown = static_cast<int16_t>(entry.countdown - elapsedMs);
        }
    } else if (entry.playing != 0) {
        playEventSound(sound, entry);
    }
}

} // namespace

void setSoundOutput(SoundOutput* output)
{
    currentOutput = output ? output : &defaultOutput;
}

SoundOutput& soundOutput()
{
    return *currentOutput;
}

void playVoiceMessage(const SoundCue& cue, uint8_t mode)
{
    const bool vibrates = mode == Timer::SoundAndVibration || mode == Timer::VibrationOnly;
    if (cue.vibration != 0 && vibrates) {
        soundOutput().startVibration(cue.vibration);
    }
    showToast(&appLocale().text(TextId::On), 1);
}

int32_t controlPercent(int32_t value)
{
    // 62 leaves 22 and gives 2, while -62 leaves -22 and gives -1.
    return value / 40 + (value % 40 > 20 ? 1 : 0);
}

int Model::addEventSound()
{
    return eventSounds.append(EventSound{}) != 0 ? 1 : 0;
}

void Model::removeEventSound(int index)
{
    if (index >= 0 && index < eventSounds.count()) {
        eventSounds.removeAt(static_cast<uint16_t>(index));
        // Without this the later sounds would run on with their neighbour's countdown.
        removeRuntimeEntry(runtime.eventSounds, static_cast<size_t>(index));
    }
}

EventSound* Model::eventSound(int index)
{
    if (index < 0 || index >= eventSounds.count()) {
        return nullptr;
    }
    // Points into the list, so it must not be kept across a removal.
    return &eventSounds[static_cast<uint16_t>(index)];
}

void Model::updateSounds(int32_t elapsedMs)
{
    const int32_t profile = appConfig().soundProfile;
    if (runtime.runState != RunRunning || (profile != 2 && profile != 3)) {
        return;
    }
    // Announce the flight mode when the announcement switch turns on and
    // at every later change of flight mode.
    uint8_t current = static_cast<uint8_t>(runtime.activeFlightMode);
    if (flightModeAnnounceSwitch.value() > 0) {
        current |= AnnounceSwitchOn;
    } else {
        // Clearing the stored bit makes switching off silent and lets the next switching on differ
        // again: in mode 2, 0x82 against 0x02.
        runtime.flightModeAnnounceState &= ~AnnounceSwitchOn;
    }
    if (current != runtime.flightModeAnnounceState) {
        if (flightModeAt(runtime.activeFlightMode)) {
            soundOutput().flightModeAnnounced(runtime.activeFlightMode);
        }
        // Stored even if there is no such flight mode, so the check is not repeated every tick.
        runtime.flightModeAnnounceState = current;
    }
    for (int i = 0; i < SoundOfControl::Count; ++i) {
        updateControlSound(controlSounds[i], runtime.controlSounds[i]);
    }
    for (uint16_t i = 0; i < eventSounds.count(); ++i) {
        updateEventSound(eventSounds[i], runtime.eventSounds[i], elapsedMs);
    }
}
