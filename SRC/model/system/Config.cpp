/*
 * Stores the transmitter's settings together with the running model, and limits numeric settings
 * to their ranges on the way in. A typical setter clamps, stores and calls markChanged(), which is
 * what makes a later save write the record; some also copy the value into the shared systemState()
 * so that both stay in step. Volume levels can also be driven by assigned controls through
 * applyVolumeControls(), which runs every tick. Language changes go through the Locale, and a
 * model is replaced inside a ModelEdit.
 */
#include "model/system/Config.h"

#include "model/record/ModelEdit.h"
#include "model/system/LuaServices.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"
#include "platform/PathConfine.h"

#include <cstring>

namespace {

// Indexed like switchTypes. Entries 10 and 11, both 0 here, are the two that setControlKL()
// writes.
constexpr int32_t defaultSwitchTypes[Config::SwitchTypeCount] = {8, 8, 8, 8, 8, 8, 8, 8, 8,
                                                                 8, 0, 0, 7, 7, 3, 3, 4, 4};
// With the terminator this makes 15 bytes, which fits the 16 of Config::modelFile. setModelFile()
// copies without a length check of its own and relies on this limit.
constexpr int MaxModelFileName = 14;

// Same as constrainInt, for storing into narrower fields.
template <typename T> T clampTo(int32_t value, int32_t low, int32_t high)
{
    // The limit is applied to the 32-bit value before narrowing: a level of 300 becomes 100, where
    // a plain cast to uint8_t would give 44. T must be able to hold both low and high.
    return static_cast<T>(constrainInt(value, low, high));
}

// Needs a length of at least 4, or the suffix pointer would start before the name. Setting bit
// 0x20 folds ASCII upper case to lower, so "A.JSN" matches as well.
bool endsWithJsn(const char* name, size_t length)
{
    const char* suffix = name + length - 4;
    return suffix[0] == '.' && (suffix[1] | 0x20) == 'j' && (suffix[2] | 0x20) == 's' &&
           (suffix[3] | 0x20) == 'n';
}

} // namespace

bool isModelFileName(const char* name)
{
    if (!name) {
        return false;
    }
    const size_t length = std::strlen(name);
    // A length of 4 could only be the bare suffix, so the shortest accepted name has 5 bytes, such
    // as "a.jsn". The length tests come first because endsWithJsn() depends on them.
    if (length <= 4 || length > MaxModelFileName || !endsWithJsn(name, length)) {
        return false;
    }
    for (const char* p = name; *p; ++p) {
        // As unsigned values, bytes from 0x80 up, as in UTF-8 names, pass the test below. With a
        // signed char they would be negative and be rejected as control bytes.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

int modelFilePath(const char* name, String* out)
{
    if (!isModelFileName(name)) {
        return 5;
    }
    return confinePath("./Model", name, out);
}

// Sets what the member initialisers can't: the arrays, the language code and the shared state. The
// status word and RF option written here match the initial rfPower of 1, and the cleared mute
// matches soundEnabled. languageIndex stays -1, so the first successful lookup in setLanguage()
// can't be mistaken for the language already in use and its texts get loaded.
Config::Config()
{
    std::strcpy(languageCode, "en");
    std::memcpy(switchTypes, defaultSwitchTypes, sizeof switchTypes);
    for (int32_t& type : proportionalTypes) {
        type = DefaultControlType;
    }
    for (int32_t& control : lastControls) {
        control = 9;
    }
    resetVolumeControls();
    SystemState& state = systemState();
    state.audio.mute = 0;
    replaceStatusWordBits(StatusRfPowerMask, 1u << StatusRfPowerShift);
    state.rfOptions &= ~Rf900HighPower;
    changed = 0;
}

// Created on the first call. That call also runs the constructor, which writes to systemState(),
// so it has effects beyond this record.
Config& appConfig()
{
    static Config config;
    return config;
}

// --- Plain setters ---------------------------------------------------------------

void Config::setTransmitterMode(int32_t mode)
{
    transmitterMode = constrainInt(mode, 0, 3);
    markChanged();
}

void Config::setSoundProfile(int32_t profile)
{
    soundProfile = constrainInt(profile, 0, 3);
    markChanged();
}

void Config::setDistanceFeet(int32_t on)
{
    distanceFeet = constrainInt(on, 0, 1);
    markChanged();
}

void Config::setTemperatureFahrenheit(int32_t on)
{
    temperatureFahrenheit = constrainInt(on, 0, 1);
    markChanged();
}

void Config::setLoggingStatus(int32_t type)
{
    loggingStatus = constrainInt(type, 0, 2);
    if (loggingStatus == 0) {
        // Run-time state only; a caller in the tick may hold the edit already.
        const ModelEdit edit = ModelEdit::tryBegin(model);
        model.resetTelemetryValues();
    }
    markChanged();
}

void Config::setLoggingInterval(int32_t type)
{
    loggingInterval = constrainInt(type, 0, 3);
    markChanged();
}

void Config::setCheckRx(bool on)
{
    checkRx = on ? 1 : 0;
    markChanged();
}

void Config::setPpmType(int32_t type)
{
    ppmType = constrainInt(type, 0, 4);
    SystemState& state = systemState();
    // The clamp to 0..4 keeps the value inside the masked bits, so the upper half of the byte
    // survives: 0xA1 with type 4 becomes 0xA4.
    state.outputMode = static_cast<uint8_t>((state.outputMode & ~OutputPpmTypeMask) | ppmType);
    markChanged();
}

void Config::setPpmjType(int32_t type)
{
    ppmjType = constrainInt(type, 0, 4);
    markChanged();
}

void Config::setContrast(int16_t value)
{
    contrast = clampTo<int16_t>(value, 0, 1000);
    markChanged();
}

void Config::setControlType(int32_t type, int index)
{
    if (index >= 0 && index < SwitchTypeCount) {
        switchTypes[index] = constrainInt(type, 0, 9);
    }
    markChanged();
}

void Config::setControlP(int32_t type, int index)
{
    if (index >= 0 && index < ProportionalTypeCount) {
        proportionalTypes[index] = constrainInt(type, 0, 9);
    }
    markChanged();
}

void Config::setControlKL(int32_t type, bool second)
{
    // Clamping and marking are left to setControlType().
    setControlType(type, second ? 11 : 10);
}

void Config::setLastControl(int32_t value, int index)
{
    if (index < 0 || index >= LastControlCount) {
        return;
    }
    // Clamping before the comparison matters: 12 becomes 9, and if 9 is already stored the record
    // isn't marked for a write that would change nothing.
    value = constrainInt(value, 0, 9);
    if (lastControls[index] != value) {
        lastControls[index] = value;
        markChanged();
    }
}

// A null or refused name also marks the record, since it replaces the stored name with the empty
// one.
void Config::setModelFile(const char* name)
{
    if (isModelFileName(name)) {
        std::strcpy(modelFile, name);
    } else {
        modelFile[0] = 0;
    }
    markChanged();
}

void Config::setBacklightIntensity(int16_t value)
{
    backlightIntensity = clampTo<int16_t>(value, 0, 1000);
    markChanged();
}

void Config::setBacklightMode(int32_t mode)
{
    backlightMode = constrainInt(mode, 0, 3);
    markChanged();
}

void Config::setBacklightAuto(bool on)
{
    backlightAutomatic = on ? 1 : 0;
    markChanged();
}

void Config::setColor(uint8_t schemeId)
{
    // Only the upper end is limited. Values from 0 to 12 are stored as given, although the
    // built-in scheme ids start at 13.
    colorScheme = clampTo<uint8_t>(schemeId, 0, 22);
    selectColourScheme(colorScheme);
    markChanged();
}

void Config::setTransmitStandardSpeed(int32_t value)
{
    transmitStandardSpeed = constrainInt(value, 0, 1);
    setStatusWordBits(StatusStandardSpeedOff, transmitStandardSpeed == 0);
    markChanged();
}

void Config::setWarnVoltage(int16_t value)
{
    // Values outside the range move to the nearest end, so 300 is stored as 325.
    warningVoltage = clampTo<int16_t>(value, 325, 410);
    markChanged();
}

void Config::setWarnSignal(int16_t value)
{
    warningSignal = clampTo<int16_t>(value, 0, 3);
    markChanged();
}

void Config::setInactivityTime(int16_t minutes)
{
    // The upper limit is the type's own maximum, so the clamp only turns negative times into 0.
    inactivityMinutes = clampTo<int16_t>(minutes, 0, INT16_MAX);
    markChanged();
}

void Config::setVibration(uint8_t first, uint8_t second)
{
    vibrationStrength1 = first;
    vibrationStrength2 = second;
    markChanged();
}

void Config::setFastStart(bool on)
{
    fastStartOn = on ? 1 : 0;
    markChanged();
}

void Config::setReverseNavigation(bool on)
{
    reverseNavigation = on ? 1 : 0;
    markChanged();
}

void Config::setRollNavigation(bool on)
{
    rollNavigation = on ? 1 : 0;
    markChanged();
}

void Config::setUseUserMenu(bool on)
{
    useUserMenu = on ? 1 : 0;
    markChanged();
}

void Config::setJoystickMode(bool on)
{
    joystickMode = on ? 1 : 0;
    markChanged();
}

void Config::setMic(uint8_t value)
{
    microphone = value;
    markChanged();
}

void Config::setCpuLimit(uint8_t value)
{
    cpuLimit = value;
    markChanged();
}

void Config::setMicSource(uint8_t source)
{
    microphoneSource = source;
}

// The one place that keeps level, enabled flag and mute output together. 20 is stored as 16 with
// sound on; 0 switches sound off and mutes. A nonzero level also undoes an earlier setMuted(true).
void Config::setVolume(int v)
{
    soundVolume = clampTo<uint8_t>(v, 0, 16);
    soundEnabled = soundVolume != 0 ? 1 : 0;
    systemState().audio.mute = soundVolume == 0 ? 1 : 0;
    markChanged();
}

// Leaves soundVolume alone, so the level is still there when sound is enabled again.
void Config::setMuted(bool on)
{
    soundEnabled = on ? 0 : 1;
    markChanged();
}

// Sets the stored level and the audio output level as a pair, without marking the record. That
// lets the constructor and the per-tick controls use it without causing a write; setVolumeLevel()
// adds the mark. VolumeSound is ignored here because it has its own range and goes through
// setVolume().
void Config::applyVolumeLevel(int kind, int v)
{
    AudioLevels& audio = systemState().audio;
    const uint8_t level = clampTo<uint8_t>(v, 0, 100);
    switch (kind) {
    case VolumeBeep:
        beepVolume = audio.beep = level;
        break;
    case VolumeVoice:
        voiceVolume = audio.voice = level;
        break;
    case VolumePlayback:
        playbackVolume = audio.playback = level;
        break;
    default:
        break;
    }
}

void Config::setVolumeLevel(int kind, int v)
{
    if (kind == VolumeSound) {
        setVolume(v);
        return;
    }
    applyVolumeLevel(kind, v);
    markChanged();
}

// The pointer leads into the record itself, so a change made through it takes effect at once but
// doesn't mark the record. Use setVolumeControl() when it has to be saved.
SwitchItem* Config::volumeControl(int kind)
{
    switch (kind) {
    case VolumeSound:
        return &masterVolumeControl;
    case VolumeBeep:
        return &beepVolumeControl;
    case VolumeVoice:
        return &voiceVolumeControl;
    case VolumePlayback:
        return &playbackVolumeControl;
    default:
        return nullptr;
    }
}

void Config::setVolumeControl(int kind, const SwitchItem& item)
{
    if (SwitchItem* control = volumeControl(kind)) {
        *control = item;
    }
    markChanged();
}

void Config::setPlaybackStopControl(const SwitchItem& item)
{
    playbackStopControl = item;
    markChanged();
}

void Config::setScreenshotControl(const SwitchItem& item)
{
    screenshotControl = item;
    markChanged();
}

void Config::setSystemSoundName(const char* name, int index)
{
    if (index >= 0 && index < SystemSoundCount) {
        // A null name is stored as an empty one. The limit of 14 bytes leaves room for the
        // terminator.
        strCopyN(systemSoundNames[index], name ? name : "", FileNameSize - 1);
    }
    markChanged();
}

void Config::setRfPower(int32_t value)
{
    rfPower = constrainInt(value, 0, 3);
    SystemState& state = systemState();
    // The clamp keeps the value within its two bits, so neighbouring status bits aren't disturbed:
    // 3 shifted to bits 13-14 is 0x6000.
    replaceStatusWordBits(StatusRfPowerMask, static_cast<uint16_t>(rfPower << StatusRfPowerShift));
    if (rfPower == 3) {
        state.rfOptions |= Rf900HighPower;
    } else {
        state.rfOptions &= ~Rf900HighPower;
    }
    markChanged();
}

// --- Getters ---------------------------------------------------------------------

void Config::vibration(uint8_t* first, uint8_t* second) const
{
    *first = vibrationStrength1;
    *second = vibrationStrength2;
}

// The scales differ: 0..16 for VolumeSound, 0..100 for the other three kinds. An unknown kind
// reads as 0.
int Config::volumeLevel(int kind) const
{
    switch (kind) {
    case VolumeSound:
        return soundVolume;
    case VolumeBeep:
        return beepVolume;
    case VolumeVoice:
        return voiceVolume;
    case VolumePlayback:
        return playbackVolume;
    default:
        return 0;
    }
}

const char* Config::systemSoundName(int index) const
{
    return index >= 0 && index < SystemSoundCount ? systemSoundNames[index] : "";
}

// Profile 1 allows the beep lists, 3 the voice lists, 2 both and 0 neither. With profile 3, type 1
// gives null and type 4 gives timerV2, so callers must expect null for a valid type too.
Config::CueList* Config::timerCueList(int reportType)
{
    const bool beeps = soundProfile == 1 || soundProfile == 2;
    const bool voice = soundProfile == 2 || soundProfile == 3;
    switch (reportType) {
    case 1:
        return beeps ? &timerB1 : nullptr;
    case 2:
        return beeps ? &timerB2 : nullptr;
    case 3:
        return voice ? &timerV : nullptr;
    case 4:
        return voice ? &timerV2 : nullptr;
    default:
        return nullptr;
    }
}

void Config::outputLimits(int* low, int* high) const
{
    *low = -150;
    *high = 150;
}

// --- Language ----------------------------------------------------------------------

int Config::setLanguage(String* code)
{
    Locale& locale = appLocale();
    // The list is rescanned before the lookup, so the index found belongs to the current list.
    locale.scanLanguages();
    int index = locale.findLanguageCode(code->c_str());
    if (index < 0) {
        if (locale.languageCount() == 0) {
            return -1;
        }
        // The caller's string is corrected even when nothing needs loading, so that it names the
        // language really used.
        code->assign(locale.codeAt(0));
        if (languageIndex == 0) {
            return 0;
        }
        index = 0;
    } else if (index == languageIndex) {
        return 0;
    }
    // Code, index and changed mark are set before the texts are loaded. If loading fails, the
    // caller gets the error but the new choice stays recorded.
    strCopyN(languageCode, locale.codeAt(index), 2);
    languageIndex = static_cast<int16_t>(index);
    markChanged();
    return locale.setLanguage(languageCode, true);
}

void Config::setLanguageIndex(int index)
{
    Locale& locale = appLocale();
    // Unlike setLanguage(), this doesn't rescan: the index refers to the list as last scanned, and
    // one without a code is ignored.
    const char* code = locale.codeAt(index);
    if (!code) {
        return;
    }
    // Without the CJK font, codes starting with "zh" or "jp" are refused with a message, and the
    // current language stays in use.
    if (!cjkFontInstalled &&
        (std::strncmp(code, "zh", 2) == 0 || std::strncmp(code, "jp", 2) == 0)) {
        showToast(&locale.text(TextId::LanguageNotSupported), 3);
        return;
    }
    if (index == languageIndex) {
        return;
    }
    strCopyN(languageCode, code, 2);
    languageIndex = static_cast<int16_t>(index);
    markChanged();
    locale.setLanguage(languageCode, true);
}

// --- Volume controls ---------------------------------------------------------------

void Config::resetVolumeControls()
{
    for (int kind = VolumeSound; kind <= VolumePlayback; ++kind) {
        SwitchItem* control = volumeControl(kind);
        control->flags &= ~SwitchItem::FlagFullRange;
        if (control->flags & SwitchItem::FlagProportionalAllowed) {
            control->flags |= SwitchItem::FlagProportional;
        }
        if (kind != VolumeSound) {
            applyVolumeLevel(kind, 100);
        }
    }
    playbackStopped = 0;
}

// Lets assigned controls drive the four levels, using 250 control units per step for the master
// volume and 40 for the others. The master goes through setVolume() and so marks the record; the
// others change without a mark.
void Config::applyVolumeControls()
{
    // The level follows a control once it left the current level's band:
    // above it, or more than 200 below its lower edge.
    const auto follows = [](SwitchItem& control, int step, int maximum, int current, int* level) {
        int v = control.value();
        v = v < 0 ? 0 : v;
        *level = v / step > maximum ? maximum : v / step;
        // Measured from the lower edge of the current level, which gives a dead zone below it, so
        // a jittering control doesn't flip between two levels. At master level 10 the edge is
        // 2500: 2750 moves up to 11 at once, 2400 would be level 9 but changes nothing, and 2299
        // (offset -201) does move down to 9.
        const int offset = v - current * step;
        return *level != current && (offset > 0 || offset < -200);
    };
    int level = 0;
    if (masterVolumeControl.isAssigned() &&
        follows(masterVolumeControl, 250, 16, soundVolume, &level)) {
        setVolume(level);
    }
    for (int kind = VolumeBeep; kind <= VolumePlayback; ++kind) {
        SwitchItem* control = volumeControl(kind);
        if (control->isAssigned() && follows(*control, 40, 100, volumeLevel(kind), &level)) {
            applyVolumeLevel(kind, level);
        }
    }
    playbackStopped = playbackStopControl.isAssigned() && playbackStopControl.value() > 0 ? 1 : 0;
}

// --- Default controls of the logical functions ------------------------------------

int Config::controlForFunction(int function) const
{
    // Rows are transmitter modes 0 to 3, columns functions 1 to 4: mode 1 with function 2 gives
    // control 1.
    static constexpr int8_t stickByMode[4][4] = {
        {0, 2, 3, 1}, {0, 1, 3, 2}, {3, 2, 0, 1}, {3, 1, 0, 2}};
    const PhysicalControl* table = controls.controls;
    const auto typeAt = [table](int i) { return table[i].type; };

    if (function >= 1 && function <= 4) {
        // The field is public and can be written without the setter's clamp, so it is checked
        // before it indexes the table.
        if (transmitterMode < 0 || transmitterMode > 3) {
            return -1;
        }
        return stickByMode[transmitterMode][function - 1];
    }
    if (function == 5) {
        // Looks for the second lever from index 4 upwards, while function 6 takes the first lever
        // or knob. With two levers the two functions get different controls.
        int found = 0;
        for (int i = 4; i < PhysicalControlTable::Count; ++i) {
            if (typeAt(i) == PhysicalControl::TypeLever && ++found == 2) {
                return i;
            }
        }
        return 5;
    }
    if (function == 6) {
        for (int i = 4; i < PhysicalControlTable::Count; ++i) {
            if (typeAt(i) == PhysicalControl::TypeLever || typeAt(i) == PhysicalControl::TypeKnob) {
                return i;
            }
        }
        return 4;
    }
    if (function == 7) {
        // The outer loop sets the preference: a two-position switch at any searched index wins
        // over a three-position one. Within a type the highest index wins.
        for (int32_t type :
             {PhysicalControl::TypeTwoPosition, PhysicalControl::TypeThreePosition}) {
            for (int i = 17; i >= 0; --i) {
                if (typeAt(i) == type) {
                    return i;
                }
            }
        }
        return -1;
    }
    if (function == 12 || function == 13) {
        const int wanted = function == 12 ? 1 : 2;
        for (int32_t type :
             {PhysicalControl::TypeThreePosition, PhysicalControl::TypeTwoPosition}) {
            // Counting restarts for each type, so the two types are never added up. With one
            // three-position and one two-position switch, function 12 gets the three-position one
            // and function 13 gets -1.
            int found = 0;
            for (int i = 17; i >= 0; --i) {
                if (typeAt(i) == type && ++found == wanted) {
                    return i;
                }
            }
        }
        return -1;
    }
    return -1;
}

// --- Model -------------------------------------------------------------------------

void Config::setModel(const Model& source)
{
    constexpr int32_t WarningDeferMs = 1000;
    {
        // The inner block ends the edit before Lua is restarted. Inside it the copy comes first,
        // because the file name and the pairing restart are taken from the new model.
        ModelEdit edit(model);
        model.makeCurrentModel(source);
        setModelFile(model.fileName);
        model.restartPairing();
        deferWarnings(WarningDeferMs);
        // Marks the model; the call at the end of the method marks the settings record, which now
        // holds another model file name.
        edit.markChanged();
    }
    if (isLuaRunning()) {
        restartLua();
    }
    markChanged();
}

bool Config::setModelLock(uint8_t code, bool lock)
{
    if (lock) {
        // A set lock can't be replaced, not even with the same code; it has to be released first.
        // Neither locking nor unlocking marks the record changed.
        if (modelLockCode != NoModelLock) {
            return false;
        }
        modelLockCode = code;
        return true;
    }
    if (modelLockCode == code) {
        modelLockCode = NoModelLock;
        return true;
    }
    return false;
}

// --- Clock -------------------------------------------------------------------------

int Config::readDateTime(DateTime* out) const
{
    return rtcReadDateTime(out);
}
