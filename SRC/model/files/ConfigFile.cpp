// Config.jsn: reading and writing the system settings.
#include "model/files/ConfigFile.h"

#include "model/files/ModelFileFields.h"
#include "model/files/SoundCueFiles.h"
#include "model/system/BluetoothServices.h"
#include "model/system/Config.h"
#include "model/system/ConfigFields.h"
#include "model/system/SystemStatus.h"
#include "platform/FileLayer.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t FileHardware = 3867;
constexpr int32_t FileTimeOffset = 1;
constexpr size_t MaxUserName = 48;
constexpr size_t MaxModelFileName = Config::ModelFileSize - 2;
constexpr size_t MaxSystemSoundName = Config::FileNameSize - 1;
// The "PwrLed" array covers settings 4 to 7 of powerLedParams: its element 0 is setting 4, its
// element 3 is setting 7.
constexpr int FirstPowerLedSetting = 4;
constexpr int PowerLedSettingCount = 4;

// The text of a string member, or null.
const char* textMember(JsonObject* members, const char* key)
{
    const String* found = jsonGetString(key, members);
    return found ? found->c_str() : nullptr;
}

// An integer member clamped to [low, high] into *value; false when absent.
bool clampedMember(JsonObject* members, const char* key, int32_t low, int32_t high, int32_t* value)
{
    const int32_t* found = jsonGetInt(key, members);
    // *value is left untouched here, and the false lets the callers keep the present setting when
    // the file lacks the key.
    if (!found) {
        return false;
    }
    *value = constrainInt(*found, low, high);
    return true;
}

void readNames(Config& config, JsonObject* members)
{
    const char* userName = textMember(members, "user-Name");
    // The limit counts bytes, not characters, so a name in a multi-byte encoding reaches it
    // sooner. A longer name leaves the present one in place.
    if (userName && std::strlen(userName) <= MaxUserName) {
        config.userName.assign(userName);
    }
    // A name that is no plain model file name is taken as none.
    const char* modelFile = textMember(members, "model-File");
    if (modelFile && std::strlen(modelFile) <= MaxModelFileName) {
        config.setModelFile(modelFile);
    }
    const char* language = textMember(members, "language");
    // Unlike the two names above, a missing language is not left alone: it is set to English.
    String code(language ? language : "en");
    config.setLanguage(&code);
}

void readSettings(Config& config, JsonObject* members)
{
    readNames(config, members);
    readFields(ConfigFields, config, members);
    // Runs after the fields, so it works from the settings just read and not from those before the
    // load.
    config.applyVolumeControls();
    config.voiceCommands.readConfig(members);
}

// The settings' types of the controls over the table's defaults; 8 keeps a
// control's default.
void applyControlTypes(Config& config)
{
    PhysicalControlTable& table = config.controls;
    // Starting from the defaults matters on a repeated load: a control whose setting is now 8 must
    // lose the type an earlier load gave it.
    table.initDefaultTypes();
    for (int i = 0; i < Config::ProportionalTypeCount; ++i) {
        if (config.proportionalTypes[i] != Config::DefaultControlType) {
            table.setType(i, config.proportionalTypes[i]);
        }
    }
    for (int i = 0; i < Config::SwitchTypeCount; ++i) {
        if (config.switchTypes[i] != Config::DefaultControlType) {
            // The switches follow the proportional controls in the table, so switch 2 is entry
            // ProportionalCount + 2.
            table.setType(PhysicalControlTable::ProportionalCount + i, config.switchTypes[i]);
        }
    }
}

bool isCjkCode(const char* code)
{
    // Only the first two characters count, so a longer code such as "zh-TW" matches too.
    return std::strncmp(code, "zh", 2) == 0 || std::strncmp(code, "jp", 2) == 0;
}

// The whole file; the writer's latched result.
int writeSettings(JsonDoc& writer, const Config& c)
{
    // The results of the single writes are not looked at; a failure stays latched in the writer
    // and comes out of close().
    writer.beginObject();
    writeTextMember(writer, "user-Name", c.userName.c_str());
    writeTextMember(writer, "version", ConfigFileVersion);
    writeTextMember(writer, "build", ConfigFileBuild);
    writeIntMember(writer, "hw", FileHardware);
    writeTextMember(writer, "model-File", c.modelFile);
    writeTextMember(writer, "language", c.languageCode);
    writeFields(writer, ConfigFields, c);
    c.voiceCommands.writeConfig(writer);
    writer.endObject();
    return writer.close();
}

} // namespace

namespace config_fields {

void readNothing(Config&, JsonObject*) {}

// Adds no key, but hands on the writer's present result, so an earlier failure is not hidden by
// this entry.
int writeNothing(JsonDoc& writer, const Config&)
{
    return writer.result();
}

// The value is a constant and does not depend on the config passed in.
int writeTimeOffset(JsonDoc& writer, const Config&)
{
    return writeIntMember(writer, "time-Offset", FileTimeOffset);
}

int writeFontInstalled(JsonDoc& writer, const Config& config)
{
    return writeIntMember(writer, "FontInst", config.cjkFontInstalled);
}

void readControlK(Config& config, JsonObject* members)
{
    int32_t type = 0;
    // An out-of-range type is moved to the nearest bound, so -1 is read as 0. Both K and L use
    // setControlKL, whose last argument is true for L.
    if (clampedMember(members, "Control-K", 0, MaxControlType, &type)) {
        config.setControlKL(type, false);
    }
}

void readControlL(Config& config, JsonObject* members)
{
    int32_t type = 0;
    if (clampedMember(members, "Control-L", 0, MaxControlType, &type)) {
        config.setControlKL(type, true);
    }
}

void readBacklightAuto(Config& config, JsonObject* members)
{
    int32_t on = 0;
    // The full integer range makes the clamp do nothing; the helper serves only to tell an absent
    // member from a present one. Any non-zero number means on.
    if (clampedMember(members, "backlight-Auto", INT32_MIN, INT32_MAX, &on)) {
        // In service mode the automatic backlight is set off whatever the file says.
        config.setBacklightAuto(on != 0 && !config.serviceMode);
    }
}

int writeBacklightAuto(JsonDoc& writer, const Config& config)
{
    return writeIntMember(writer, "backlight-Auto", config.backlightAutomatic);
}

void readRf900(Config&, JsonObject* members)
{
    int32_t on = 0;
    if (clampedMember(members, "rf900", INT32_MIN, INT32_MAX, &on)) {
        SystemState& state = systemState();
        // Changes only the Rf900HighPower bit and keeps the other radio options, which share the
        // same byte of the system state.
        state.rfOptions = static_cast<uint8_t>(on != 0 ? state.rfOptions | Rf900HighPower
                                                       : state.rfOptions & ~Rf900HighPower);
    }
}

int writeRf900(JsonDoc& writer, const Config& config)
{
    return writeIntMember(writer, "rf900", config.rf900HighPower);
}

void readPlaybackStop(Config& config, JsonObject* members)
{
    // Parsed into a copy, so a text that readSwitchItem refuses leaves the present control whole.
    SwitchItem parsed = config.playbackStopControl;
    if (readSwitchItem(textMember(members, "P-Stop-Ctrl"), parsed)) {
        config.playbackStopControl = parsed;
    }
    // Worked out on every read, also when the control was kept: 1 needs an assigned control with a
    // value above 0, otherwise it is 0.
    config.playbackStopped =
        config.playbackStopControl.isAssigned() && config.playbackStopControl.value() > 0 ? 1 : 0;
}

int writePlaybackStop(JsonDoc& writer, const Config& config)
{
    return writeSwitchMember(writer, "P-Stop-Ctrl", config.playbackStopControl);
}

namespace {

// The member of each volume kind.
const char* volumeKey(int kind)
{
    // Reader and writer both take their key from here, so the two cannot drift apart. Any kind
    // other than beep and voice counts as playback.
    switch (kind) {
    case Config::VolumeBeep:
        return "B-Vol";
    case Config::VolumeVoice:
        return "V-Vol";
    default:
        return "P-Vol";
    }
}

} // namespace

template <int Kind> void readVolume(Config& config, JsonObject* members)
{
    // The limits come from the field table entry with the same key, which keeps them in one place.
    const FieldRange range = findField(ConfigFields, volumeKey(Kind)).range;
    int32_t level = 0;
    if (clampedMember(members, volumeKey(Kind), range.low, range.high, &level)) {
        config.setVolumeLevel(Kind, level);
    }
}

template <int Kind> int writeVolume(JsonDoc& writer, const Config& config)
{
    return writeIntMember(writer, volumeKey(Kind), config.volumeLevel(Kind));
}

// The template bodies are in this source file, so other sources can link only to the kinds
// instantiated here. A new volume kind needs its own line in both groups.
template void readVolume<Config::VolumeBeep>(Config&, JsonObject*);
template void readVolume<Config::VolumeVoice>(Config&, JsonObject*);
template void readVolume<Config::VolumePlayback>(Config&, JsonObject*);
template int writeVolume<Config::VolumeBeep>(JsonDoc&, const Config&);
template int writeVolume<Config::VolumeVoice>(JsonDoc&, const Config&);
template int writeVolume<Config::VolumePlayback>(JsonDoc&, const Config&);

// A name too long for its slot leaves the slot alone.
void readSystemSounds(Config& config, JsonObject* members)
{
    JsonArray* names = jsonGetArray("System-Sound", members);
    for (int i = 0; i < Config::SystemSoundCount; ++i) {
        const String* name = jsonArrayString(i, names);
        if (!name) {
            // The first element that is missing or no string ends the reading; the slots after it
            // keep their names.
            break;
        }
        // The limit is one below the slot size, which leaves room for the terminator strcpy adds.
        if (name->length() <= MaxSystemSoundName) {
            std::strcpy(config.systemSoundNames[i], name->c_str());
        }
    }
}

int writeSystemSounds(JsonDoc& writer, const Config& config)
{
    writer.writeKey("System-Sound");
    writer.beginArray();
    // Empty slots are written as well, since a name's place in the array is its slot number for
    // the reader.
    for (const char* name : config.systemSoundNames) {
        writer.writeString(name);
    }
    writer.endArray();
    return writer.endMember();
}

void readBluetooth(Config&, JsonObject* members)
{
    int32_t on = 0;
    if (clampedMember(members, "BT", INT32_MIN, INT32_MAX, &on)) {
        // The setting is held by the Bluetooth side and not in the config, which is why neither
        // function uses its Config argument.
        setBleSettingsFlag(on != 0);
    }
}

int writeBluetooth(JsonDoc& writer, const Config&)
{
    // Stores 1 when either source says on, so a cleared settings flag alone does not give 0.
    return writeIntMember(writer, "BT", bleSettingsFlag() || bleConfigEnabled() ? 1 : 0);
}

void readPowerLed(Config& config, JsonObject* members)
{
    JsonArray* values = jsonGetArray("PwrLed", members);
    // An absent array changes nothing, and an element that is no integer skips just its own
    // setting. Element 2 goes to setting 6.
    for (int i = 0; values && i < PowerLedSettingCount; ++i) {
        if (const int32_t* value = jsonArrayInt(i, values)) {
            config.powerLedParams.set(FirstPowerLedSetting + i,
                                      static_cast<uint8_t>(constrainInt(*value, 0, MaxByte)));
        }
    }
}

int writePowerLed(JsonDoc& writer, const Config& config)
{
    writer.writeKey("PwrLed");
    writer.beginArray();
    for (int i = 0; i < PowerLedSettingCount; ++i) {
        writer.writeInt(config.powerLedParams[FirstPowerLedSetting + i].value);
    }
    writer.endArray();
    return writer.endMember();
}

} // namespace config_fields

int Config::load()
{
    JsonDoc doc;
    // The parse is an argument, so it has finished before the body of applyDocument reads the
    // document through its reference.
    return applyDocument(doc, jsonParseFile(doc, ConfigFilePath, nullptr, nullptr));
}

// Checks the form only and touches no settings: an object without a single known key passes, an
// array or a file cut short does not.
bool isWholeSettingsFile(const char* path)
{
    JsonDoc doc;
    return jsonParseFile(doc, path, nullptr, nullptr) == JsonDoc::ResultOk &&
           doc.root().asObject() != nullptr;
}

int Config::loadDefaults()
{
    const BuiltinConfigFile file = builtinConfigFile();
    JsonMemorySource source;
    source.data = file.data;
    source.size = file.size;
    JsonDoc doc;
    const int result = applyDocument(doc, doc.parse(jsonMemorySource, nullptr, &source, nullptr));
    if (result == ResultOk) {
        // applyDocument has just cleared the change mark. Setting it again makes the next save
        // write the defaults to the settings file, which they did not come from.
        markChanged();
    }
    return result;
}

// Common end of load and loadDefaults. Both checks come before the first setting is changed, so a
// document that is broken or no object leaves the config as it was.
int Config::applyDocument(JsonDoc& doc, int parsed)
{
    if (parsed != JsonDoc::ResultOk) {
        // A source that failed on the first line is a file that cannot be opened.
        const bool notOpened = parsed == JsonDoc::ResultStreamFailed && doc.line() == 1;
        return notOpened ? ResultOpenFailed : ResultConfigOpenFailed;
    }
    JsonObject* members = doc.root().asObject();
    if (!members) {
        return ResultConfigOpenFailed;
    }
    readSettings(*this, members);
    loadTimerCueLists(*this);
    // Needs the type lists that readSettings has just filled, so it cannot come earlier.
    applyControlTypes(*this);
    // Without the font, a "zh" or "jp" language is replaced by "en". This has to follow
    // readSettings, which sets the language code.
    if (!cjkFontInstalled && isCjkCode(languageCode)) {
        String english("en");
        setLanguage(&english);
    }
    voiceAvailable = 1;
    // Comes after the setters, so a change mark one of them may have left does not make the next
    // save rewrite what was just loaded.
    clearChanged();
    return ResultOk;
}

int Config::save()
{
    // Both cases count as success. In service mode nothing is written and the change mark stays
    // set.
    if (serviceMode || !isChanged()) {
        return ResultOk;
    }
    if (saveJsonFile(ConfigFilePath,
                     [this](JsonDoc& writer) { return writeSettings(writer, *this); }) != 0) {
        // The change mark is kept on failure, so a later save tries again.
        return ResultConfigSaveFailed;
    }
    clearChanged();
    return ResultOk;
}
