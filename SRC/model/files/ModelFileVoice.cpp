#include "model/files/ModelFileVoice.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

#include <cstdint>

namespace {

constexpr int ResultMissingKey = 2;
constexpr int32_t MaxAnnouncementKind = 4;
constexpr int32_t MaxTimeout = 250;
constexpr int32_t MaxVarioFileMode = 2;
constexpr int32_t MaxSettingDecimals = 5;
constexpr int32_t MaxRecognitionMode = 2;
constexpr uint8_t LevelMask = 0x03;

// One announced receiver value of the voice settings: its two flag bits in
// the value flags and its two-bit level in the value flags or the level byte.
struct AnnouncedValue
{
    const char* key;
    uint8_t repeatBit;
    uint8_t triggerBit;
    bool levelInFlags;
    int levelShift;
};

constexpr AnnouncedValue AnnouncedValues[] = {
    {"U-Rx", 0x02, 0x01, true, 2},
    {"A1", 0x20, 0x10, false, 0},
    {"A2", 0x80, 0x40, false, 2},
};

uint8_t withBit(uint8_t bits, uint8_t mask, bool on)
{
    return static_cast<uint8_t>(on ? bits | mask : bits & ~mask);
}

uint8_t withLevel(uint8_t bits, int shift, int32_t level)
{
    const uint8_t mask = static_cast<uint8_t>(LevelMask << shift);
    return static_cast<uint8_t>((bits & ~mask) | ((level & LevelMask) << shift));
}

void readAnnouncedValue(JsonObject* section, const AnnouncedValue& entry, VoiceSettings& settings)
{
    JsonArray* fields = jsonGetArray(entry.key, section);
    uint8_t flags = settings.valueFlags;
    uint8_t levels = settings.levels;
    if (const int32_t* repeat = jsonArrayInt(0, fields)) {
        flags = withBit(flags, entry.repeatBit, *repeat != 0);
    }
    if (const int32_t* trigger = jsonArrayInt(1, fields)) {
        flags = withBit(flags, entry.triggerBit, *trigger != 0);
    }
    if (const int32_t* level = jsonArrayInt(2, fields)) {
        if (entry.levelInFlags) {
            flags = withLevel(flags, entry.levelShift, *level);
        } else {
            levels = withLevel(levels, entry.levelShift, *level);
        }
    }
    settings.valueFlags = flags;
    settings.levels = levels;
}

void writeAnnouncedValue(JsonDoc& writer, const AnnouncedValue& entry,
                         const VoiceSettings& settings)
{
    const uint8_t levelBits = entry.levelInFlags ? settings.valueFlags : settings.levels;
    writer.writeKey(entry.key);
    writer.beginArray();
    writer.writeInt((settings.valueFlags & entry.repeatBit) != 0 ? 1 : 0);
    writer.writeInt((settings.valueFlags & entry.triggerBit) != 0 ? 1 : 0);
    writer.writeInt((levelBits >> entry.levelShift) & LevelMask);
    writer.endArray();
    writer.endMember();
}

// Updates a vario setting from the keys present. Packed fields are read
// through locals.
void readVarioSetting(JsonObject* object, VarioSetting& setting)
{
    int32_t value = 0;
    if (readIntMember(object, "Sensor-ID", &value)) {
        setting.sensorId = static_cast<uint32_t>(value);
    }
    readByteMember(object, "Sensor-Par", &setting.sensorParam);
    if (readIntMember(object, "DeadZPos", &value)) {
        setting.deadZonePositive = value;
    }
    if (readIntMember(object, "DeadZNeg", &value)) {
        setting.deadZoneNegative = value;
    }
    if (readIntMember(object, "Min", &value)) {
        setting.minimum = value;
    }
    if (readIntMember(object, "Center", &value)) {
        setting.center = value;
    }
    if (readIntMember(object, "Max", &value)) {
        setting.maximum = value;
    }
    readClampedMember(object, "Decimals", 0, MaxSettingDecimals, &setting.settingDecimals);
    bool enabled = false;
    if (readFlagMember(object, "En", &enabled)) {
        setting.enabled = enabled ? 1 : 0;
    }
}

void writeVarioSetting(JsonDoc& writer, const VarioSetting& setting)
{
    writer.beginObject();
    writeIntMember(writer, "Sensor-ID", static_cast<int32_t>(setting.sensorId));
    writeIntMember(writer, "Sensor-Par", setting.sensorParam);
    writeIntMember(writer, "DeadZPos", setting.deadZonePositive);
    writeIntMember(writer, "DeadZNeg", setting.deadZoneNegative);
    writeIntMember(writer, "Min", setting.minimum);
    writeIntMember(writer, "Center", setting.center);
    writeIntMember(writer, "Max", setting.maximum);
    writeIntMember(writer, "Decimals", setting.settingDecimals);
    writeIntMember(writer, "En", setting.enabled);
    writer.endObject();
}

// The single-setting form of older files: the keys belong to every setting,
// only the last one is enabled.
void readSingleVarioSetting(JsonObject* section, Vario& vario)
{
    VarioSetting& last = vario.settings[Vario::Settings - 1];
    last.enabled = 0;
    readVarioSetting(section, last);
    for (int i = 0; i < Vario::Settings - 1; ++i) {
        vario.settings[i] = last;
    }
    last.enabled = 1;
}

} // namespace

int readVoiceOutputsSection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (JsonValue* element : *entries) {
        JsonObject* object = element->asObject();
        if (!object || model.voiceOutputs.count() >= VoiceTelemetry::MaxOutputs) {
            continue;
        }
        const int32_t* sensorId = jsonGetInt("ID", object);
        const int32_t* param = jsonGetInt("Param", object);
        if (!sensorId || !param) {
            return ResultMissingKey;
        }
        VoiceTelemetry output;
        output.sensorId = static_cast<uint32_t>(*sensorId);
        output.param = static_cast<uint8_t>(*param & 0xFF);
        uint8_t kind = 0;
        readClampedMember(object, "T", 0, MaxAnnouncementKind, &kind);
        output.kind =
            static_cast<uint8_t>(VoiceTelemetry::KindAlways | (kind << VoiceTelemetry::KindShift));
        readSwitchMember(object, "Sw", &output.triggerSwitch);
        model.voiceOutputs.append(output);
    }
    return 0;
}

int writeVoiceOutputsData(JsonDoc& writer, const Model& model)
{
    for (const VoiceTelemetry& output : model.voiceOutputs) {
        writer.beginObject();
        writeIntMember(writer, "ID", static_cast<int32_t>(output.sensorId));
        writeIntMember(writer, "Param", output.param);
        writeIntMember(writer, "T", output.announcementKind());
        writeSwitchMember(writer, "Sw", output.triggerSwitch);
        writer.endObject();
    }
    return writer.result();
}

int readVoiceSettingsSection(Model& model, JsonObject* section)
{
    VoiceSettings& settings = model.voiceSettings;
    int16_t timerId = 0;
    if (readClampedMember(section, "Timer-ID", INT16_MIN, INT16_MAX, &timerId)) {
        settings.timerId = timerId;
    }
    readSwitchMember(section, "TimerSw", &settings.timerSwitch);
    bool previous = false;
    if (readFlagMember(section, "Timer-Prev", &previous)) {
        settings.timerPrevious = previous ? 1 : 0;
    }
    readClampedMember(section, "Timeout", 0, MaxTimeout, &settings.timeout);
    readSwitchMember(section, "RepeatSw", &settings.repeatSwitch);
    readSwitchMember(section, "TrigSw", &settings.triggerSwitch);
    for (const AnnouncedValue& entry : AnnouncedValues) {
        readAnnouncedValue(section, entry, settings);
    }
    return 0;
}

int writeVoiceSettingsSection(JsonDoc& writer, const Model& model)
{
    const VoiceSettings& settings = model.voiceSettings;
    writeIntMember(writer, "Timer-ID", settings.timerId);
    writeSwitchMember(writer, "TimerSw", settings.timerSwitch);
    writeIntMember(writer, "Timer-Prev", settings.timerPrevious);
    writeIntMember(writer, "Timeout", settings.timeout);
    writeSwitchMember(writer, "RepeatSw", settings.repeatSwitch);
    writeSwitchMember(writer, "TrigSw", settings.triggerSwitch);
    for (const AnnouncedValue& entry : AnnouncedValues) {
        writeAnnouncedValue(writer, entry, settings);
    }
    return writer.result();
}

int readVarioSection(Model& model, JsonObject* section)
{
    Vario& vario = model.vario;
    int32_t mode = 0;
    if (readClampedMember(section, "Mode", 0, MaxVarioFileMode, &mode)) {
        vario.varioMode = mode;
    }
    readSwitchMember(section, "Switch", &vario.settingSwitch);
    JsonArray* settings = jsonGetArray("Setting", section);
    if (!settings) {
        readSingleVarioSetting(section, vario);
        return 0;
    }
    for (int i = 0; i < Vario::Settings && i < settings->count(); ++i) {
        if (JsonObject* object = jsonArrayObject(i, settings)) {
            readVarioSetting(object, vario.settings[i]);
        }
    }
    return 0;
}

int writeVarioSection(JsonDoc& writer, const Model& model)
{
    const Vario& vario = model.vario;
    writeIntMember(writer, "Mode", vario.varioMode);
    writeSwitchMember(writer, "Switch", vario.settingSwitch);
    writer.writeKey("Setting");
    writer.beginArray();
    for (const VarioSetting& setting : vario.settings) {
        writeVarioSetting(writer, setting);
    }
    writer.endArray();
    return writer.endMember();
}

int readAudioPlayerSection(Model& model, JsonObject* section)
{
    AudioPlayerSettings& player = model.audioPlayer;
    readTextMember(section, "Path", &player.path);
    readSwitchMember(section, "Next", &player.nextSwitch);
    readSwitchMember(section, "Prev", &player.previousSwitch);
    readBitMember(section, "Cont", &player.flags,
                  static_cast<uint8_t>(AudioPlayerSettings::FlagContinue));
    return 0;
}

int writeAudioPlayerSection(JsonDoc& writer, const Model& model)
{
    const AudioPlayerSettings& player = model.audioPlayer;
    writeTextMember(writer, "Path", player.path.c_str());
    writeSwitchMember(writer, "Next", player.nextSwitch);
    writeSwitchMember(writer, "Prev", player.previousSwitch);
    return writeFlagMember(writer, "Cont", (player.flags & AudioPlayerSettings::FlagContinue) != 0);
}

int readVoiceRecSection(Model& model, JsonObject* section)
{
    VoiceRecSettings& settings = model.voiceRec;
    readSwitchMember(section, "PTT", &settings.pushToTalk);
    readClampedMember(section, "Mode", 0, MaxRecognitionMode, &settings.recognitionMode);
    int32_t active = 0;
    if (readIntMember(section, "Active", &active)) {
        settings.active = active;
    }
    return 0;
}

int writeVoiceRecSection(JsonDoc& writer, const Model& model)
{
    const VoiceRecSettings& settings = model.voiceRec;
    writeSwitchMember(writer, "PTT", settings.pushToTalk);
    writeIntMember(writer, "Mode", settings.recognitionMode);
    return writeIntMember(writer, "Active", settings.active);
}
