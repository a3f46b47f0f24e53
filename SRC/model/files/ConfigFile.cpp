// Config.jsn: reading and writing the system settings.
#include "model/files/ConfigFile.h"

#include "model/files/SoundCueFiles.h"
#include "model/system/BluetoothServices.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/FileLayer.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace {

constexpr const char* FileBuild = "1949";
constexpr int32_t FileHardware = 3867;
constexpr int32_t FileTimeOffset = 1;
constexpr size_t MaxUserName = 48;
constexpr size_t MaxModelFileName = Config::ModelFileSize - 2;
constexpr size_t MaxSystemSoundName = Config::FileNameSize - 1;
constexpr int FirstPowerLedSetting = 4;
constexpr int PowerLedSettingCount = 4;
constexpr int32_t MaxControlType = 9;
constexpr int32_t MaxByte = 255;

// An integer key: its value clamped to low..high, or for a boolean any
// non-zero value taken as 1, handed to store.
struct IntegerKey
{
    const char* key;
    int32_t low;
    int32_t high;
    bool boolean;
    void (*store)(Config& config, int32_t value);
};

constexpr IntegerKey clamped(const char* key, int32_t low, int32_t high,
                             void (*store)(Config&, int32_t))
{
    return {key, low, high, false, store};
}

constexpr IntegerKey boolean(const char* key, void (*store)(Config&, int32_t))
{
    return {key, 0, 1, true, store};
}

uint8_t toByte(int32_t value)
{
    return static_cast<uint8_t>(value);
}

int16_t toShort(int32_t value)
{
    return static_cast<int16_t>(value);
}

// The keys from the stick mode to the control types, in reading order:
// "sound-Enabled" comes after "sound-Volume" so that it has the last word.
constexpr IntegerKey generalKeys[] = {
    clamped("transmitter-Mode-No", 0, 3, [](Config& c, int32_t v) { c.setTransmitterMode(v); }),
    clamped("distance-Feet", 0, 1, [](Config& c, int32_t v) { c.setDistanceFeet(v); }),
    clamped("temperature-Fahrenheit", 0, 1,
            [](Config& c, int32_t v) { c.setTemperatureFahrenheit(v); }),
    clamped("logging-Interval-Type", 0, 3, [](Config& c, int32_t v) { c.setLoggingInterval(v); }),
    clamped("logging-Status-Type", 0, 2, [](Config& c, int32_t v) { c.setLoggingStatus(v); }),
    clamped("transmit-Standard-Speed", 0, 1,
            [](Config& c, int32_t v) { c.setTransmitStandardSpeed(v); }),
    clamped("sound-Profile", 0, 3, [](Config& c, int32_t v) { c.setSoundProfile(v); }),
    clamped("sound-Volume", 0, 16, [](Config& c, int32_t v) { c.setVolume(v); }),
    boolean("sound-Enabled", [](Config& c, int32_t v) { c.soundEnabled = toByte(v); }),
    boolean("use-User-Menu", [](Config& c, int32_t v) { c.setUseUserMenu(v != 0); }),
    boolean("rev-Navig", [](Config& c, int32_t v) { c.setReverseNavigation(v != 0); }),
    boolean("rol-Navig", [](Config& c, int32_t v) { c.setRollNavigation(v != 0); }),
    clamped("backlight-Intensity", 0, 1000,
            [](Config& c, int32_t v) { c.setBacklightIntensity(toShort(v)); }),
    clamped("backlight-Mode", 0, 3, [](Config& c, int32_t v) { c.setBacklightMode(v); }),
    boolean("backlight-Auto",
            [](Config& c, int32_t v) { c.setBacklightAuto(v != 0 && !c.serviceMode); }),
    clamped("color", 0, 22, [](Config& c, int32_t v) { c.setColor(toByte(v)); }),
    clamped("contrast-Intensity", 0, 1000, [](Config& c, int32_t v) { c.setContrast(toShort(v)); }),
    clamped("warn-Signal", 0, 3, [](Config& c, int32_t v) { c.setWarnSignal(toShort(v)); }),
    clamped("warn-Voltage", 325, 410, [](Config& c, int32_t v) { c.setWarnVoltage(toShort(v)); }),
    clamped("inact", 0, INT16_MAX, [](Config& c, int32_t v) { c.setInactivityTime(toShort(v)); }),
    clamped("vib1", 0, MaxByte, [](Config& c, int32_t v) { c.vibrationStrength1 = toByte(v); }),
    clamped("vib2", 0, MaxByte, [](Config& c, int32_t v) { c.vibrationStrength2 = toByte(v); }),
    // Acts on the RF option bit only; the saved flag stays as it is.
    boolean("rf900",
            [](Config&, int32_t v) {
                SystemState& state = systemState();
                state.rfOptions = static_cast<uint8_t>(v != 0 ? state.rfOptions | Rf900HighPower
                                                              : state.rfOptions & ~Rf900HighPower);
            }),
    boolean("fast-Start", [](Config& c, int32_t v) { c.setFastStart(v != 0); }),
    boolean("ChkRx", [](Config& c, int32_t v) { c.setCheckRx(v != 0); }),
    clamped("PPM-Type", 0, 4, [](Config& c, int32_t v) { c.setPpmType(v); }),
    clamped("PPMJ-Type", 0, 4, [](Config& c, int32_t v) { c.setPpmjType(v); }),
    clamped("Control-K", 0, MaxControlType, [](Config& c, int32_t v) { c.setControlKL(v, false); }),
    clamped("Control-L", 0, MaxControlType, [](Config& c, int32_t v) { c.setControlKL(v, true); }),
};

constexpr IntegerKey rfPowerKeys[] = {
    clamped("RF-PW", 0, 3, [](Config& c, int32_t v) { c.setRfPower(v); }),
};

constexpr IntegerKey volumeKeys[] = {
    clamped("B-Vol", 0, 100, [](Config& c, int32_t v) { c.setVolumeLevel(Config::VolumeBeep, v); }),
    clamped("V-Vol", 0, 100,
            [](Config& c, int32_t v) { c.setVolumeLevel(Config::VolumeVoice, v); }),
    clamped("P-Vol", 0, 100,
            [](Config& c, int32_t v) { c.setVolumeLevel(Config::VolumePlayback, v); }),
};

constexpr IntegerKey optionKeys[] = {
    boolean("Joy", [](Config& c, int32_t v) { c.joystickMode = toByte(v); }),
    clamped("Dbg", 0, MaxByte, [](Config& c, int32_t v) { c.debugOptions = toByte(v); }),
    clamped("NoBindCheck", 0, MaxByte, [](Config& c, int32_t v) { c.noBindCheck = toByte(v); }),
    clamped("Lim", 0, MaxByte, [](Config& c, int32_t v) { c.cpuLimit = toByte(v); }),
    clamped("Mic", 0, MaxByte, [](Config& c, int32_t v) { c.microphone = toByte(v); }),
    boolean("BT", [](Config&, int32_t v) { setBleSettingsFlag(v != 0); }),
    boolean("PwrLedAuto", [](Config& c, int32_t v) { c.powerLedAuto = toByte(v); }),
};

// Lookups in the settings object. A key that is absent or of another type
// gives nothing, so the caller's field keeps its value.
class SettingsReader
{
public:
    explicit SettingsReader(JsonObject* members) : members_(members) {}

    JsonObject* members() const { return members_; }

    void integers(Config& config, std::span<const IntegerKey> keys) const
    {
        for (const IntegerKey& key : keys) {
            if (const int32_t* found = jsonGetInt(key.key, members_)) {
                int32_t value = key.boolean ? (*found != 0 ? 1 : 0) : *found;
                clampInPlace(&value, key.low, key.high);
                key.store(config, value);
            }
        }
    }

    // The text of a string member, or null.
    const char* text(const char* key) const
    {
        const String* found = jsonGetString(key, members_);
        return found ? found->c_str() : nullptr;
    }

    // Each of the first `count` elements that is an integer, clamped, handed
    // to store with its index.
    template <class Store>
    void integerArray(const char* key, int count, int32_t low, int32_t high, Store store) const
    {
        JsonArray* array = jsonGetArray(key, members_);
        for (int i = 0; array && i < count; ++i) {
            if (const int32_t* found = jsonArrayInt(i, array)) {
                int32_t value = *found;
                clampInPlace(&value, low, high);
                store(i, value);
            }
        }
    }

    // A control in its text form; text that does not parse keeps the item.
    void switchItem(const char* key, SwitchItem* item) const
    {
        SwitchItem parsed = *item;
        if (readSwitchItem(text(key), parsed)) {
            *item = parsed;
        }
    }

private:
    JsonObject* members_;
};

void readNames(Config& config, const SettingsReader& in)
{
    const char* userName = in.text("user-Name");
    if (userName && std::strlen(userName) <= MaxUserName) {
        config.userName.assign(userName);
    }
    // A name that is no plain model file name is taken as none.
    const char* modelFile = in.text("model-File");
    if (modelFile && std::strlen(modelFile) <= MaxModelFileName) {
        config.setModelFile(modelFile);
    }
    const char* language = in.text("language");
    String code(language ? language : "en");
    config.setLanguage(&code);
}

void readControlTypes(Config& config, const SettingsReader& in)
{
    in.integerArray("Control-P", Config::ProportionalTypeCount, 0, MaxControlType,
                    [&config](int i, int32_t v) { config.proportionalTypes[i] = v; });
    in.integerArray("Control-T", Config::SwitchTypeCount, 0, MaxControlType,
                    [&config](int i, int32_t v) { config.switchTypes[i] = v; });
    in.integerArray("LastControls", Config::LastControlCount, 0, MaxControlType,
                    [&config](int i, int32_t v) { config.lastControls[i] = v; });
}

// Names in order while the elements are strings; a name too long for its
// slot leaves the slot alone.
void readSystemSounds(Config& config, const SettingsReader& in)
{
    JsonArray* names = jsonGetArray("System-Sound", in.members());
    for (int i = 0; i < Config::SystemSoundCount; ++i) {
        const String* name = jsonArrayString(i, names);
        if (!name) {
            break;
        }
        if (name->length() <= MaxSystemSoundName) {
            std::strcpy(config.systemSoundNames[i], name->c_str());
        }
    }
}

void readVolumeControls(Config& config, const SettingsReader& in)
{
    in.switchItem("M-Vol-Ctrl", &config.masterVolumeControl);
    in.switchItem("V-Vol-Ctrl", &config.voiceVolumeControl);
    in.switchItem("B-Vol-Ctrl", &config.beepVolumeControl);
    in.switchItem("P-Vol-Ctrl", &config.playbackVolumeControl);
    in.switchItem("P-Stop-Ctrl", &config.playbackStopControl);
    config.playbackStopped =
        config.playbackStopControl.isAssigned() && config.playbackStopControl.value() > 0 ? 1 : 0;
}

void readPowerLed(Config& config, const SettingsReader& in)
{
    in.integerArray("PwrLed", PowerLedSettingCount, 0, MaxByte, [&config](int i, int32_t v) {
        config.powerLedParams.set(FirstPowerLedSetting + i, toByte(v));
    });
}

void readSettings(Config& config, const SettingsReader& in)
{
    readNames(config, in);
    in.integers(config, generalKeys);
    readControlTypes(config, in);
    in.integers(config, rfPowerKeys);
    in.switchItem("Screen", &config.screenshotControl);
    readSystemSounds(config, in);
    readVolumeControls(config, in);
    in.integers(config, volumeKeys);
    config.applyVolumeControls();
    in.integers(config, optionKeys);
    readPowerLed(config, in);
    config.voiceCommands.readConfig(in.members());
}

// The settings' types of the controls over the table's defaults; 8 keeps a
// control's default.
void applyControlTypes(Config& config)
{
    PhysicalControlTable& table = config.controls;
    table.initDefaultTypes();
    for (int i = 0; i < Config::ProportionalTypeCount; ++i) {
        if (config.proportionalTypes[i] != Config::DefaultControlType) {
            table.setType(i, config.proportionalTypes[i]);
        }
    }
    for (int i = 0; i < Config::SwitchTypeCount; ++i) {
        if (config.switchTypes[i] != Config::DefaultControlType) {
            table.setType(PhysicalControlTable::ProportionalCount + i, config.switchTypes[i]);
        }
    }
}

bool isCjkCode(const char* code)
{
    return std::strncmp(code, "zh", 2) == 0 || std::strncmp(code, "jp", 2) == 0;
}

// --- Writing ---

struct IntegerMember
{
    const char* key;
    int32_t value;
};

void writeText(JsonDoc& writer, const char* key, const char* text)
{
    writer.writeKey(key);
    writer.writeString(text);
    writer.endMember();
}

void writeInteger(JsonDoc& writer, const char* key, int32_t value)
{
    writer.writeKey(key);
    writer.writeInt(value);
    writer.endMember();
}

void writeIntegers(JsonDoc& writer, std::span<const IntegerMember> members)
{
    for (const IntegerMember& member : members) {
        writeInteger(writer, member.key, member.value);
    }
}

void writeIntegerArray(JsonDoc& writer, const char* key, std::span<const int32_t> values)
{
    writer.writeKey(key);
    writer.beginArray();
    for (int32_t value : values) {
        writer.writeInt(value);
    }
    writer.endArray();
    writer.endMember();
}

void writeControl(JsonDoc& writer, const char* key, const SwitchItem& item)
{
    writer.writeKey(key);
    writeSwitchItem(writer, item);
    writer.endMember();
}

void writeSystemSounds(JsonDoc& writer, const Config& config)
{
    writer.writeKey("System-Sound");
    writer.beginArray();
    for (const char* name : config.systemSoundNames) {
        writer.writeString(name);
    }
    writer.endArray();
    writer.endMember();
}

// The whole file; the writer's latched result.
int writeSettings(JsonDoc& writer, const Config& c)
{
    writer.beginObject();
    writeText(writer, "user-Name", c.userName.c_str());
    writeText(writer, "version", ConfigFileVersion);
    writeText(writer, "build", FileBuild);
    writeInteger(writer, "hw", FileHardware);
    writeText(writer, "model-File", c.modelFile);
    writeText(writer, "language", c.languageCode);
    const IntegerMember general[] = {
        {"transmitter-Mode-No", c.transmitterMode},
        {"distance-Feet", c.distanceFeet},
        {"temperature-Fahrenheit", c.temperatureFahrenheit},
        {"time-Offset", FileTimeOffset},
        {"logging-Interval-Type", c.loggingInterval},
        {"logging-Status-Type", c.loggingStatus},
        {"transmit-Standard-Speed", c.transmitStandardSpeed},
        {"sound-Profile", c.soundProfile},
        {"sound-Volume", c.soundVolume},
        {"sound-Enabled", c.soundEnabled},
        {"use-User-Menu", c.useUserMenu},
        {"rev-Navig", c.reverseNavigation},
        {"rol-Navig", c.rollNavigation},
        {"ChkRx", c.checkRx},
        {"backlight-Intensity", c.backlightIntensity},
        {"backlight-Mode", c.backlightMode},
        {"backlight-Auto", c.backlightAutomatic},
        {"color", c.colorScheme},
        {"contrast-Intensity", c.contrast},
        {"warn-Signal", c.warningSignal},
        {"warn-Voltage", c.warningVoltage},
        {"inact", c.inactivityMinutes},
        {"vib1", c.vibrationStrength1},
        {"vib2", c.vibrationStrength2},
        {"rf900", c.rf900HighPower},
        {"fast-Start", c.fastStartOn},
        {"PPM-Type", c.ppmType},
        {"PPMJ-Type", c.ppmjType},
    };
    writeIntegers(writer, general);
    writeIntegerArray(writer, "Control-P", c.proportionalTypes);
    writeIntegerArray(writer, "Control-T", c.switchTypes);
    writeIntegerArray(writer, "LastControls", c.lastControls);
    writeInteger(writer, "RF-PW", c.rfPower);
    writeControl(writer, "Screen", c.screenshotControl);
    writeControl(writer, "M-Vol-Ctrl", c.masterVolumeControl);
    writeControl(writer, "V-Vol-Ctrl", c.voiceVolumeControl);
    writeControl(writer, "B-Vol-Ctrl", c.beepVolumeControl);
    writeControl(writer, "P-Vol-Ctrl", c.playbackVolumeControl);
    writeControl(writer, "P-Stop-Ctrl", c.playbackStopControl);
    const IntegerMember volumes[] = {
        {"B-Vol", c.beepVolume},
        {"V-Vol", c.voiceVolume},
        {"P-Vol", c.playbackVolume},
    };
    writeIntegers(writer, volumes);
    writeSystemSounds(writer, c);
    const IntegerMember options[] = {
        {"Joy", c.joystickMode},
        {"Mic", c.microphone},
        {"BT", bleSettingsFlag() || bleConfigEnabled() ? 1 : 0},
        {"Dbg", c.debugOptions},
        {"FontInst", c.cjkFontInstalled},
        {"NoBindCheck", c.noBindCheck},
        {"Lim", c.cpuLimit},
        {"PwrLedAuto", c.powerLedAuto},
    };
    writeIntegers(writer, options);
    int32_t powerLed[PowerLedSettingCount];
    for (int i = 0; i < PowerLedSettingCount; ++i) {
        powerLed[i] = c.powerLedParams[FirstPowerLedSetting + i].value;
    }
    writeIntegerArray(writer, "PwrLed", powerLed);
    c.voiceCommands.writeConfig(writer);
    writer.endObject();
    return writer.close();
}

} // namespace

int Config::load()
{
    JsonDoc doc;
    const int parsed = jsonParseFile(doc, ConfigFilePath, nullptr, nullptr);
    if (parsed != JsonDoc::ResultOk) {
        // A source that failed on the first line is a file that cannot be opened.
        const bool notOpened = parsed == JsonDoc::ResultStreamFailed && doc.line() == 1;
        return notOpened ? ResultOpenFailed : ResultConfigOpenFailed;
    }
    JsonObject* members = doc.root().asObject();
    if (!members) {
        return ResultConfigOpenFailed;
    }
    readSettings(*this, SettingsReader(members));
    loadTimerCueLists(*this);
    applyControlTypes(*this);
    if (!cjkFontInstalled && isCjkCode(languageCode)) {
        String english("en");
        setLanguage(&english);
    }
    voiceAvailable = 1;
    clearChanged();
    return ResultOk;
}

int Config::save()
{
    if (serviceMode || !isChanged()) {
        return ResultOk;
    }
    if (saveJsonFile(ConfigFilePath, ConfigFileTempPath,
                     [this](JsonDoc& writer) { return writeSettings(writer, *this); }) != 0) {
        return ResultConfigSaveFailed;
    }
    clearChanged();
    return ResultOk;
}
