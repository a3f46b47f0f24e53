#pragma once

#include "model/record/FixedString.h"
#include "model/record/FixedVector.h"
#include "model/record/Model.h"
#include "model/record/SwitchItem.h"
#include "model/sounds/SoundCue.h"
#include "model/sounds/VoiceCommandSet.h"
#include "model/system/PhysicalControls.h"
#include "model/system/PowerLedParams.h"
#include "model/system/StatusMonitor.h"
#include "model/tick/Vibration.h"
#include "platform/String.h"

#include <cstdint>

struct DateTime;
class JsonDoc;

// True for a model file name the settings accept: one plain file name of at
// most 14 bytes ending in ".jsn", without '/', '\\', ':' or control bytes.
bool isModelFileName(const char* name);
// out = "./Model/<name>": 0, or 5 when the name is not a model file name
// (out unchanged). The only place a model file name becomes a path.
int modelFilePath(const char* name, String* out);

// A snapshot of the transmitter battery.
struct BatteryInfo
{
    int16_t voltage = 0;  // 1/100 V
    int16_t minimum = 0;  // 1/100 V
    int16_t current = 0;  // mA
    int32_t capacity = 0; // used, 1/10 mAh
    uint8_t percent = 0;
};

// The system settings: language, stick mode, sounds and volumes, backlight,
// colours, warnings, control types and the assignments of the volume and
// screenshot controls. It also holds the running model, the physical-control
// table and the voice-command settings. Every setter marks the record
// changed; an unchanged record is not written.
//
// The operations on the shared state words (status word, RF state,
// receivers) are in SystemStatus.cpp.
class Config
{
public:
    static constexpr int SwitchTypeCount = 18;
    static constexpr int ProportionalTypeCount = 8;
    static constexpr int LastControlCount = 12;
    static constexpr int SystemSoundCount = 12;
    static constexpr int FileNameSize = 15; // 14 bytes and a terminator
    static constexpr int ModelFileSize = 16;
    static constexpr int CueListMaximum = 80;
    static constexpr uint8_t NoModelLock = 255;
    static constexpr int32_t DefaultControlType = 8;

    enum VolumeKind : int
    {
        VolumeSound = 0,
        VolumeBeep = 1,
        VolumeVoice = 2,
        VolumePlayback = 3,
    };

    using CueList = FixedVector<SoundCue, CueListMaximum>;

    Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    bool isChanged() const { return changed != 0; }
    void markChanged() { changed = 1; }
    void clearChanged() { changed = 0; }

    // --- Plain setters (each marks the record changed) ---
    void setTransmitterMode(int32_t mode);
    void setSoundProfile(int32_t profile);
    void setDistanceFeet(int32_t on);
    void setTemperatureFahrenheit(int32_t on);
    void setLoggingStatus(int32_t type);
    void setLoggingInterval(int32_t type);
    void setCheckRx(bool on);
    // Also bits 0-3 of the output mode byte.
    void setPpmType(int32_t type);
    void setPpmjType(int32_t type);
    void setContrast(int16_t value);
    // Control-T[index] for index <= 17; other indexes only mark changed.
    void setControlType(int32_t type, int index);
    // Control-P[index] for index <= 7; other indexes only mark changed.
    void setControlP(int32_t type, int index);
    // Control-T[10] (second false, Control-K) or Control-T[11] (Control-L).
    void setControlKL(int32_t type, bool second);
    // Marks changed only when the value differs.
    void setLastControl(int32_t value, int index);
    // Stores the name when it is a model file name, else the empty name.
    void setModelFile(const char* name);
    void setBacklightIntensity(int16_t value);
    void setBacklightMode(int32_t mode);
    void setBacklightAuto(bool on);
    // Also makes the scheme current.
    void setColor(uint8_t schemeId);
    // Status word bit 4 set when 0, cleared otherwise.
    void setTransmitStandardSpeed(int32_t value);
    void setWarnVoltage(int16_t value);
    void setWarnSignal(int16_t value);
    void setInactivityTime(int16_t minutes);
    void setVibration(uint8_t first, uint8_t second);
    void setFastStart(bool on);
    void setReverseNavigation(bool on);
    void setRollNavigation(bool on);
    void setUseUserMenu(bool on);
    void setJoystickMode(bool on);
    void setMic(uint8_t value);
    void setCpuLimit(uint8_t value);
    // Does not mark changed.
    void setMicSource(uint8_t source);
    // Sound volume 0..16; sound enabled and the mute level follow it.
    void setVolume(int v);
    void setMuted(bool on);
    // Kind 0 as setVolume; 1 beep, 2 voice, 3 playback volume (0..100) and
    // the matching audio output level.
    void setVolumeLevel(int kind, int v);
    // M-Vol-Ctrl, B-Vol-Ctrl, V-Vol-Ctrl, P-Vol-Ctrl for kind 0..3.
    void setVolumeControl(int kind, const SwitchItem& item);
    void setPlaybackStopControl(const SwitchItem& item);
    void setScreenshotControl(const SwitchItem& item);
    void setSystemSoundName(const char* name, int index);
    // Status word bits 13-14 = value; RF option bit 7 set for 3.
    void setRfPower(int32_t value);

    // --- Getters ---
    bool fastStart() const { return fastStartOn != 0; }
    bool backlightAuto() const { return backlightAutomatic != 0; }
    uint8_t mic() const { return microphone; }
    int16_t warnVoltage() const { return warningVoltage; }
    void vibration(uint8_t* first, uint8_t* second) const;
    int volumeLevel(int kind) const;
    int32_t controlKL(bool second) const { return switchTypes[second ? 11 : 10]; }
    int16_t inactivityTime() const { return inactivityMinutes; }
    int16_t warnSignal() const { return warningSignal; }
    uint8_t micSource() const { return microphoneSource; }
    const char* systemSoundName(int index) const;
    // Null for other kinds.
    SwitchItem* volumeControl(int kind);
    // The cue list of a timer report type under the sound profile, or null.
    CueList* timerCueList(int reportType);
    void outputLimits(int* low, int* high) const;
    bool deviceTimeoutDisabled() const { return false; }

    // --- Language ---
    // Selects the language by code; may rewrite the code to the first listed
    // one. Returns the result of loading the texts, 0 when nothing had to be
    // loaded, or -1 when no language is listed at all.
    int setLanguage(String* code);
    void setLanguageIndex(int index);

    // --- Volume controls (every tick) ---
    void applyVolumeControls();
    // Normalises the four volume controls and resets the three volumes.
    void resetVolumeControls();

    // Index of the control that serves a logical function by default, or -1.
    int controlForFunction(int function) const;

    // --- Model ---
    // Installs a model as the running model in one edit that marks it
    // modified: copies it and its file name, restarts pairing, defers the
    // warnings by a second; then restarts a running Lua state and marks the
    // settings changed.
    void setModel(const Model& source);
    // Guard against accidental changes (not a security measure): lock stores
    // the code when none is set; unlock with the matching code clears it.
    bool setModelLock(uint8_t code, bool lock);
    bool modelLocked() const { return modelLockCode < 128; }

    // --- Config.jsn (ConfigFile.cpp) ---
    // Reads ./Config.jsn, then the timer cue files, and applies the control
    // types: 0; 5 when the file cannot be opened; 19 when it cannot be parsed
    // or its root is not an object (the record is then unchanged).
    int load();
    // Reads the built-in default file (ConfigFile.h) the same way and marks
    // the record changed, so that the next save writes it: 0, or 19.
    int loadDefaults();
    // Writes ./Config.jsn when the record is changed and service mode is off
    // (0 without writing otherwise): 0, or 18 when it cannot be written (the
    // old file is then kept and the record stays changed).
    int save();

    // --- Clock ---
    int readDateTime(DateTime* out) const;
    // Hands a time stamp (seconds since 2000) to the clock, which only logs
    // it; re-arms the inactivity deadline and marks the settings changed.
    void setDateTime(uint32_t seconds);
    // The transmitter battery: a fixed 3.80 V in the emulator.
    void txBatteryStatus(BatteryInfo* out) const;

    // --- Status word, RF state and receivers (SystemStatus.cpp) ---
    void requestShutdown();
    bool shutdownRequested() const;
    void startRangeTest();
    void stopRangeTest();
    bool rangeTestActive() const;
    void setRfEnabled(bool on);
    bool isRfEnabled() const;
    void toggleRf();
    void setDisabledRfModules(uint8_t modules);
    uint8_t disabledRfModules() const;
    void activatePrimaryModule();
    void activateSecondaryModule();
    void activateBothModules();
    void deactivatePrimaryModule();
    void deactivateSecondaryModule();
    void unbindPrimary();
    void unbindSecondary();
    void resetPrimaryPairing();
    void resetSecondaryPairing();
    void reset900Pairing();
    void disable900Link();
    bool primaryPaired() const;
    bool secondaryPaired() const;
    bool rx900Paired() const;
    void unbindRcSwitch();
    void sendRcSwitchRequest(bool clearDone);
    void sendRfRequest(int32_t code, bool flag);
    void enterBindMode();
    void leaveBindMode();
    void setLinkOptions(bool a, bool b);
    void setPower900High(bool on);
    void enable24ChannelMode();
    void disable24ChannelMode();
    void resetReceiverLink();
    void clearReceiverValues();
    void setWirelessMode(int32_t mode);
    bool isReceiverConnected() const;
    bool rx900InUse() const;
    int antennaSignalLevel() const;
    int weakAntenna();
    bool receiverAlarmTick();
    void armReceiverAlarm();
    void consumeReceiverAlarm();

    // --- Fields, in record order ---
    char languageCode[4];
    int16_t languageIndex = -1;
    int32_t transmitterMode = 0;
    uint8_t soundEnabled = 1;
    int32_t soundProfile = 2;
    int32_t distanceFeet = 0;
    int32_t temperatureFahrenheit = 0;
    int32_t wirelessMode = 0; // not saved
    int32_t loggingStatus = 2;
    uint8_t loggingStopped = 0;
    uint8_t checkRx = 1;
    int32_t ppmType = 1;
    int32_t ppmjType = 0;
    uint8_t soundVolume = 10;
    int16_t contrast = 750;
    int32_t switchTypes[SwitchTypeCount];             // Control-T
    int32_t proportionalTypes[ProportionalTypeCount]; // Control-P
    int32_t lastControls[LastControlCount];
    FixedString<49> userName;
    char modelFile[ModelFileSize] = {};
    int32_t rfPower = 1;
    int16_t backlightIntensity = 1000;
    int32_t backlightMode = 0;
    uint8_t backlightAutomatic = 0;
    uint8_t colorScheme = 0;
    int32_t loggingInterval = 0;
    int32_t transmitStandardSpeed = 0;
    int16_t warningVoltage = 330;
    int16_t warningSignal = 1;
    int16_t inactivityMinutes = 5;
    uint8_t vibrationStrength1 = 0;
    uint8_t vibrationStrength2 = 0;
    uint8_t rf900HighPower = 0;
    uint8_t fastStartOn = 0;
    uint8_t reverseNavigation = 0;
    uint8_t rollNavigation = 1;
    uint8_t useUserMenu = 0;
    uint8_t changed = 0;
    uint8_t channelCount = Model::DefaultServoCount;
    // 255 = none. While a code below 128 is set, settings and model are not
    // saved at shutdown or when the configuration screen closes. It guards
    // against accidental changes; it is stored as is and is no security.
    uint8_t modelLockCode = NoModelLock;
    SwitchItem masterVolumeControl{true, false};
    SwitchItem beepVolumeControl{true, false};
    uint8_t beepVolume = 100;
    SwitchItem voiceVolumeControl{true, false};
    uint8_t voiceVolume = 100;
    SwitchItem playbackVolumeControl{true, false};
    uint8_t playbackVolume = 100;
    SwitchItem playbackStopControl{false, false};
    uint8_t playbackStopped = 0;
    SwitchItem screenshotControl{false, false};
    CueList timerB1;
    CueList timerB2;
    CueList timerV;
    char systemSoundNames[SystemSoundCount][FileNameSize] = {};
    // Status monitor state.
    int16_t warningHoldTime = 0;
    uint8_t lastWarningSlot = 0;
    int16_t receiverAlarmHoldOff = 200;
    uint8_t weakAntennaChecked = 1;
    uint8_t receiverAlarm = 0;
    uint8_t voiceAvailable = 0;
    uint8_t joystickMode = 0;
    uint8_t microphoneSource = 0; // not saved
    uint8_t microphone = 0;
    uint8_t debugOptions = 0;
    uint8_t cjkFontInstalled = 1;
    uint8_t serviceMode = 0;
    uint8_t noBindCheck = 0;
    uint8_t cpuLimit = 1;
    Model model{Model::DefaultServoCount};
    PhysicalControlTable controls;
    VoiceCommandSet voiceCommands;
    CueList timerV2;
    uint8_t powerLedAuto = 0;
    PowerLedParams powerLedParams;

    // --- Status monitor, vibration and inactivity (StatusMonitor.cpp, Vibration.cpp) ---
    // The per-tick monitor: warnings, alert voice messages, low-voltage
    // shutdown, service banner, then the vibration sequencer.
    void checkStatus(int32_t elapsedMs);
    // Pattern 1..8 (motor 1: 1..4, motor 2: 5..8); any other stops both.
    void startVibration(uint8_t pattern);
    // True when the inactivity alarm fires (again 20 s later while still).
    bool inactivityElapsed();
    // As inactivityElapsed, false until armed.
    bool inactivityCheck();
    void resetInactivityTimer();
    void armInactivityCheck();
    // Above 600 clears, at or below 399 sets the low-backlight output bit.
    void updateBacklightLowFlag(int16_t level);
    StatusMonitorState statusMonitor;
    VibrationSequencer vibrationMotors;

private:
    void applyVolumeLevel(int kind, int v);
    // The settings of a parsed document (parse result `parsed`), as load.
    int applyDocument(JsonDoc& doc, int parsed);
};

// The one settings record of the program.
Config& appConfig();
