#include "model/files/ModelFileCommon.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/system/Config.h"

#include <cstdint>

namespace {

constexpr int ControlTypeMaximum = 9;
constexpr int SkControlIndex = 18;
constexpr int SlControlIndex = 19;
constexpr int32_t MillisecondsPerSecond = 1000;

// Elements of one "RC-Switch" array.
enum RcSwitchElement : int
{
    RcSwitchSource = 0,
    RcSwitchEnabled = 1,
    RcSwitchId = 2,
    RcSwitchFourthBit = 3,
    RcSwitchText1 = 4,
    RcSwitchText2 = 5,
    RcSwitchOption = 6,
};

uint64_t millisecondsFrom(int32_t value, int32_t scale)
{
    return value < 0 ? 0 : static_cast<uint64_t>(value) * static_cast<uint64_t>(scale);
}

void readModelTime(Model& model, JsonObject* section)
{
    int32_t value = 0;
    if (readIntMember(section, "Model-Time2", &value)) {
        model.modelTime = millisecondsFrom(value, MillisecondsPerSecond);
    }
    // Older files hold milliseconds; they win over the seconds.
    if (readIntMember(section, "Model-Time", &value)) {
        model.modelTime = millisecondsFrom(value, 1);
    }
}

void readGlobalTrims(Model& model, JsonObject* section)
{
    JsonArray* trims = jsonGetArray("G-Trims", section);
    for (int i = 0; i < Model::GlobalTrims; ++i) {
        const int32_t* value = jsonArrayInt(i, trims);
        if (!value) {
            return;
        }
        model.globalTrims[i] = *value != 0 ? 1 : 0;
    }
}

void readOptionFlag(Model& model, JsonObject* section, const char* key, Model::GlobalOption option)
{
    bool on = false;
    if (readFlagMember(section, key, &on)) {
        model.setGlobalOption(option, on);
    }
}

void readControlType(JsonObject* section, const char* key, int controlIndex, int32_t* field)
{
    if (!readClampedMember(section, key, 0, ControlTypeMaximum, field)) {
        return;
    }
    // An absent control keeps its type.
    appConfig().controls.setType(controlIndex, *field);
}

void readRcSwitch(Model& model, JsonObject* section)
{
    JsonArray* entry = jsonGetArray("RC-Switch", section);
    if (!entry) {
        return;
    }
    if (const String* source = jsonArrayString(RcSwitchSource, entry)) {
        readSwitchItem(source->c_str(), model.rcSwitchControl);
    }
    if (const int32_t* enabled = jsonArrayInt(RcSwitchEnabled, entry)) {
        model.setGlobalOption(Model::OptRcSwitchEnabled, *enabled != 0);
    }
    if (const int32_t* id = jsonArrayInt(RcSwitchId, entry)) {
        model.rcSwitchId = *id;
    }
    if (const int32_t* fourth = jsonArrayInt(RcSwitchFourthBit, entry)) {
        model.setGlobalOption(Model::OptRcSwitchFourth, *fourth != 0);
    }
    copyTextIfFits(model.rcSwitchTexts[0], jsonArrayString(RcSwitchText1, entry));
    copyTextIfFits(model.rcSwitchTexts[1], jsonArrayString(RcSwitchText2, entry));
    const int32_t* option = jsonArrayInt(RcSwitchOption, entry);
    model.rcSwitchOption = option ? static_cast<uint8_t>(*option & 0xFF) : 0;
}

void readMorseFiles(Model& model, JsonObject* section)
{
    JsonArray* files = jsonGetArray("Alrm-Morse-Files", section);
    for (int letter = 0; letter < Model::MorseLetters; ++letter) {
        JsonArray* entry = jsonArrayArray(letter, files);
        if (!entry) {
            return;
        }
        copyTextIfFits(model.morseFiles[letter], jsonArrayString(0, entry));
        if (const int32_t* enabled = jsonArrayInt(1, entry)) {
            const uint32_t bit = 1u << letter;
            model.morseEnabled =
                *enabled != 0 ? (model.morseEnabled | bit) : (model.morseEnabled & ~bit);
        }
    }
}

void readTrainerSwitches(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Tr-Switches", section);
    const int32_t channelLimit = appConfig().channelCount;
    for (int i = 0; i < Model::TrainerSwitches; ++i) {
        JsonArray* entry = jsonArrayArray(i, entries);
        if (!entry) {
            return;
        }
        TrainerSwitch& trainer = model.trainerSwitches[i];
        if (const String* source = jsonArrayString(0, entry)) {
            readSwitchItem(source->c_str(), trainer.control);
        }
        if (const int32_t* enabled = jsonArrayInt(1, entry)) {
            trainer.enabled = *enabled != 0 ? 1 : 0;
        }
        if (const int32_t* channel = jsonArrayInt(2, entry)) {
            trainer.channel = static_cast<int8_t>(constrainInt(*channel, INT8_MIN, channelLimit));
        }
    }
}

void readSaveControls(Model& model, JsonObject* section)
{
    JsonArray* sources = jsonGetArray("Save-Ctrl", section);
    for (int i = 0; i < Model::SaveControls; ++i) {
        const String* source = jsonArrayString(i, sources);
        if (!source) {
            return;
        }
        readSwitchItem(source->c_str(), model.saveControls[i]);
    }
}

void writeGlobalTrims(JsonDoc& writer, const Model& model)
{
    writer.writeKey("G-Trims");
    writer.beginArray();
    for (uint8_t trim : model.globalTrims) {
        writer.writeInt(trim != 0 ? 1 : 0);
    }
    writer.endArray();
    writer.endMember();
}

void writeMorseFiles(JsonDoc& writer, const Model& model)
{
    writer.writeKey("Alrm-Morse-Files");
    writer.beginArray();
    for (int letter = 0; letter < Model::MorseLetters; ++letter) {
        writer.beginArray();
        writer.writeString(model.morseFiles[letter]);
        writer.writeInt((model.morseEnabled >> letter) & 1u);
        writer.endArray();
    }
    writer.endArray();
    writer.endMember();
}

void writeTrainerSwitches(JsonDoc& writer, const Model& model)
{
    writer.writeKey("Tr-Switches");
    writer.beginArray();
    for (const TrainerSwitch& trainer : model.trainerSwitches) {
        writer.beginArray();
        writeSwitchItem(writer, trainer.control);
        writer.writeInt(trainer.enabled != 0 ? 1 : 0);
        writer.writeInt(trainer.channel);
        writer.endArray();
    }
    writer.endArray();
    writer.endMember();
}

void writeSaveControls(JsonDoc& writer, const Model& model)
{
    writer.writeKey("Save-Ctrl");
    writer.beginArray();
    for (const SwitchItem& source : model.saveControls) {
        writeSwitchItem(writer, source);
    }
    writer.endArray();
    writer.endMember();
}

int writeRcSwitch(JsonDoc& writer, const Model& model)
{
    writer.writeKey("RC-Switch");
    writer.beginArray();
    writeSwitchItem(writer, model.rcSwitchControl);
    writer.writeInt(model.globalOption(Model::OptRcSwitchEnabled) ? 1 : 0);
    writer.writeInt(model.rcSwitchId);
    writer.writeInt(model.globalOption(Model::OptRcSwitchFourth) ? 1 : 0);
    writer.writeString(model.rcSwitchTexts[0]);
    writer.writeString(model.rcSwitchTexts[1]);
    writer.writeInt(model.rcSwitchOption);
    writer.endArray();
    return writer.endMember();
}

int32_t modelTimeSeconds(const Model& model)
{
    const uint64_t seconds = model.modelTime / MillisecondsPerSecond;
    return seconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(seconds);
}

} // namespace

int readCommonSection(Model& model, JsonObject* section)
{
    readGlobalTrims(model, section);
    readModelTime(model, section);
    readClampedMember(section, "Time-Reset", 0, 3, &model.timeResetMode);
    readOptionFlag(model, section, "G-Telem", Model::OptGlobalTelemetry);
    readBitMember(section, "HF-Double", &model.modelFlags, Model::FlagDoublePath);
    readBitMember(section, "Log-RX", &model.modelFlags, Model::FlagLogReceiver);
    readBitMember(section, "Log-Alms", &model.modelFlags, Model::FlagLogAlarms);
    uint8_t doublePathMode = 0;
    if (readClampedMember(section, "Dbl-Mode", 0, 3, &doublePathMode)) {
        model.channelOptions = static_cast<uint8_t>(
            (model.channelOptions & ~Model::ChannelDoublePathModeMask) | doublePathMode);
    }
    readBitMember(section, "24ch", &model.channelOptions, Model::Channel24);
    readClampedMember(section, "Throtle-Cut-Value", -8000, 8000, &model.throttleCutValue);
    readClampedMember(section, "Throtle-Idle-Value", -4000, 4000, &model.throttleIdleValue);
    readSwitchMember(section, "Throtle-Cut-Switch", &model.throttleCutSwitch);
    readSwitchMember(section, "Throtle-Idle-Switch", &model.throttleIdleSwitch);
    readSwitchMember(section, "Autotrim-Switch", &model.autotrimSwitch);
    readSwitchMember(section, "Trainer-Switch", &model.trainerSwitch);
    readSwitchMember(section, "Logging-Switch", &model.loggingSwitch);
    readOptionFlag(model, section, "Log-Mode", Model::OptLogMode);
    readSwitchMember(section, "Marker-Switch", &model.markerSwitch);
    readSwitchMember(section, "Mnu-lft", &model.menuLeftSwitch);
    readSwitchMember(section, "Mnu-rgt", &model.menuRightSwitch);
    readSwitchMember(section, "FM-Annonc", &model.flightModeAnnounceSwitch);
    readSwitchMember(section, "Telemetry-Voice-Switch", &model.telemetryVoiceSwitch);
    readRcSwitch(model, section);
    readOptionFlag(model, section, "Alrm-Enable-Morse", Model::OptMorseAlarms);
    readMorseFiles(model, section);
    readTrainerSwitches(model, section);
    readControlType(section, "Control-K", SkControlIndex, &model.controlKType);
    readControlType(section, "Control-L", SlControlIndex, &model.controlLType);
    readIntMember(section, "ClockID", &model.clockSensorId);
    readByteMember(section, "ClockPar", &model.clockParam);
    readByteMember(section, "ClockType", &model.clockType);
    readByteMember(section, "ColorP2", &model.colorScheme);
    bool backgroundShown = false;
    if (readFlagMember(section, "ImgBg", &backgroundShown)) {
        model.backgroundShown = backgroundShown ? 1 : 0;
    }
    readTextMember(section, "ImgBgPth", &model.backgroundImage);
    readClampedMember(section, "ImgBgT", 0, 100, &model.backgroundTransparency);
    readByteMember(section, "MPUiOpacity", &model.mainPageOpacity);
    readSaveControls(model, section);
    return 0;
}

int writeCommonSection(JsonDoc& writer, const Model& model)
{
    writeIntMember(writer, "Model-Time2", modelTimeSeconds(model));
    writeIntMember(writer, "Time-Reset", model.timeResetMode);
    writeGlobalTrims(writer, model);
    writeFlagMember(writer, "Alrm-Enable-Morse", model.globalOption(Model::OptMorseAlarms));
    writeMorseFiles(writer, model);
    writeTrainerSwitches(writer, model);
    writeSaveControls(writer, model);
    writeFlagMember(writer, "G-Telem", model.globalOption(Model::OptGlobalTelemetry));
    writeFlagMember(writer, "HF-Double", (model.modelFlags & Model::FlagDoublePath) != 0);
    writeFlagMember(writer, "Log-RX", (model.modelFlags & Model::FlagLogReceiver) != 0);
    writeFlagMember(writer, "Log-Alms", (model.modelFlags & Model::FlagLogAlarms) != 0);
    writeIntMember(writer, "Dbl-Mode", model.channelOptions & Model::ChannelDoublePathModeMask);
    writeFlagMember(writer, "24ch", (model.channelOptions & Model::Channel24) != 0);
    writeIntMember(writer, "Throtle-Cut-Value", model.throttleCutValue);
    writeIntMember(writer, "Throtle-Idle-Value", model.throttleIdleValue);
    writeSwitchMember(writer, "Throtle-Cut-Switch", model.throttleCutSwitch);
    writeSwitchMember(writer, "Throtle-Idle-Switch", model.throttleIdleSwitch);
    writeSwitchMember(writer, "Autotrim-Switch", model.autotrimSwitch);
    writeSwitchMember(writer, "Trainer-Switch", model.trainerSwitch);
    writeSwitchMember(writer, "Logging-Switch", model.loggingSwitch);
    writeFlagMember(writer, "Log-Mode", model.globalOption(Model::OptLogMode));
    writeSwitchMember(writer, "Marker-Switch", model.markerSwitch);
    writeSwitchMember(writer, "Telemetry-Voice-Switch", model.telemetryVoiceSwitch);
    writeSwitchMember(writer, "Mnu-lft", model.menuLeftSwitch);
    writeSwitchMember(writer, "Mnu-rgt", model.menuRightSwitch);
    writeSwitchMember(writer, "FM-Annonc", model.flightModeAnnounceSwitch);
    writeIntMember(writer, "Control-K", model.controlKType);
    writeIntMember(writer, "Control-L", model.controlLType);
    writeIntMember(writer, "ClockID", model.clockSensorId);
    writeIntMember(writer, "ClockPar", model.clockParam);
    writeIntMember(writer, "ClockType", model.clockType);
    writeIntMember(writer, "ColorP2", model.colorScheme);
    writeFlagMember(writer, "ImgBg", model.backgroundShown != 0);
    writeTextMember(writer, "ImgBgPth", model.backgroundImage.c_str());
    writeIntMember(writer, "ImgBgT", model.backgroundTransparency);
    writeIntMember(writer, "MPUiOpacity", model.mainPageOpacity);
    return writeRcSwitch(writer, model);
}
