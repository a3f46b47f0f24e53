/*
 * Converts the parts of the Common section that need more than a plain value copy: for each part
 * there are functions to read it from JSON, write it back, clear it to its defaults and copy it
 * between models. readCommonSection and writeCommonSection run the whole section through the
 * CommonFields table. Reading changes the model in place, and the array readers stop at the first
 * missing entry, so the rest keeps its earlier values. The model is not the only state involved:
 * the control K and L readers also change the running settings, and the trainer reader takes its
 * channel limit from them.
 */
#include "model/files/ModelFileCommon.h"

#include "model/files/ModelFileFields.h"
#include "model/record/ModelFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int SkControlIndex = 18;
constexpr int SlControlIndex = 19;
constexpr int32_t MillisecondsPerSecond = 1000;

// Elements of one "RC-Switch" array.
enum RcSwitchElement : int
{
    // The values are positions in the file's array and must match the order in which writeRcSwitch
    // emits the elements, because readRcSwitch finds them by position alone.
    RcSwitchSource = 0,
    RcSwitchEnabled = 1,
    RcSwitchId = 2,
    RcSwitchFourthBit = 3,
    RcSwitchText1 = 4,
    RcSwitchText2 = 5,
    RcSwitchOption = 6,
};

// Negative input gives 0. The product is formed in 64 bits because it can exceed 32: 3000000
// seconds times 1000 is 3000000000, above INT32_MAX.
uint64_t millisecondsFrom(int32_t value, int32_t scale)
{
    return value < 0 ? 0 : static_cast<uint64_t>(value) * static_cast<uint64_t>(scale);
}

// Whole seconds with the rest dropped, so 61999 ms gives 61. The result saturates at INT32_MAX
// because the file value is read back as a signed 32-bit integer.
int32_t modelTimeSeconds(const Model& model)
{
    const uint64_t seconds = model.modelTime / MillisecondsPerSecond;
    return seconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(seconds);
}

// Stores the type clamped to 0..MaxControlType in the model, then passes that clamped value on to
// the running settings. Without the member the settings are left alone.
void readControlType(JsonObject* section, const char* key, int controlIndex, int32_t* field)
{
    if (!readClampedMember(section, key, 0, model_fields::MaxControlType, field)) {
        return;
    }
    // An absent control keeps its type.
    appConfig().controls.setType(controlIndex, *field);
}

} // namespace

namespace model_fields {

// With both keys absent the time stays as it was. Example: "Model-Time2" 90 stores 90000 ms, and a
// "Model-Time" of 90500 in the same section then replaces it with 90500.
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

// Only the seconds key is written, so a save loses the part below one second: 90500 ms is written
// as 90 and reads back as 90000.
int writeModelTime(JsonDoc& writer, const Model& model)
{
    return writeIntMember(writer, "Model-Time2", modelTimeSeconds(model));
}

void clearModelTime(Model& model, bool)
{
    model.modelTime = 0;
}

void copyModelTime(Model& to, const Model& from)
{
    to.modelTime = from.modelTime;
}

// Stops at the first element that is missing or no integer; that trim and the later ones keep
// their values. Any non-zero number, such as 5 or -1, is stored as 1.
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

int writeGlobalTrims(JsonDoc& writer, const Model& model)
{
    writer.writeKey("G-Trims");
    writer.beginArray();
    for (uint8_t trim : model.globalTrims) {
        writer.writeInt(trim != 0 ? 1 : 0);
    }
    writer.endArray();
    return writer.endMember();
}

void clearGlobalTrims(Model& model, bool)
{
    // The default of a global trim is 1, not 0. memset sets every byte to 1, so this relies on
    // one-byte elements.
    std::memset(model.globalTrims, 1, sizeof model.globalTrims);
}

void copyGlobalTrims(Model& to, const Model& from)
{
    std::memcpy(to.globalTrims, from.globalTrims, sizeof to.globalTrims);
}

// Each letter has an array of its own: file name, then enabled flag. A missing array ends the
// reading, while a missing flag only leaves that letter's bit as it was.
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
            // Bit 0 belongs to the first letter. Only this letter's bit may change: with mask
            // 0b101 and letter 1, enabled gives 0b111 and disabled leaves 0b101.
            const uint32_t bit = 1u << letter;
            model.morseEnabled =
                *enabled != 0 ? (model.morseEnabled | bit) : (model.morseEnabled & ~bit);
        }
    }
}

int writeMorseFiles(JsonDoc& writer, const Model& model)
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
    return writer.endMember();
}

// The bool is ignored, so a partial clear also restores the names and enables all letters.
// textIdAfter counts on from AltitudeWav; a text id inserted within that run would shift the
// default files of the letters behind it.
void clearMorseFiles(Model& model, bool)
{
    for (int i = 0; i < Model::MorseLetters; ++i) {
        // The default files of the letters A..Z are consecutive texts.
        setCharField(model.morseFiles[i], Locale::builtinText(textIdAfter(TextId::AltitudeWav, i)));
    }
    model.morseEnabled = Model::AllMorseLetters;
}

void copyMorseFiles(Model& to, const Model& from)
{
    std::memcpy(to.morseFiles, from.morseFiles, sizeof to.morseFiles);
    to.morseEnabled = from.morseEnabled;
}

// An entry is [source, enabled, channel]. A part that is missing or of another type keeps its
// value, but a missing entry ends the loop.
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
            // Negative channels down to INT8_MIN are kept. The clamp must come before the
            // narrowing cast: with 16 channels, 200 becomes 16, where the cast alone would give
            // -56.
            trainer.channel = static_cast<int8_t>(constrainInt(*channel, INT8_MIN, channelLimit));
        }
    }
}

int writeTrainerSwitches(JsonDoc& writer, const Model& model)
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
    return writer.endMember();
}

// Only a full clear drops the trainer switches; a partial one keeps them, as clearSaveControls
// does with its controls.
void clearTrainerSwitches(Model& model, bool full)
{
    if (!full) {
        return;
    }
    for (TrainerSwitch& trainer : model.trainerSwitches) {
        trainer = TrainerSwitch();
    }
}

void copyTrainerSwitches(Model& to, const Model& from)
{
    std::memcpy(to.trainerSwitches, from.trainerSwitches, sizeof to.trainerSwitches);
}

// Element i belongs to save control i. The first element that is no string ends the reading, so
// nothing moves up to fill a gap.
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

int writeSaveControls(JsonDoc& writer, const Model& model)
{
    writer.writeKey("Save-Ctrl");
    writer.beginArray();
    for (const SwitchItem& source : model.saveControls) {
        writeSwitchItem(writer, source);
    }
    writer.endArray();
    return writer.endMember();
}

void clearSaveControls(Model& model, bool full)
{
    if (!full) {
        return;
    }
    for (SwitchItem& control : model.saveControls) {
        control = SwitchItem();
    }
}

void copySaveControls(Model& to, const Model& from)
{
    std::memcpy(to.saveControls, from.saveControls, sizeof to.saveControls);
}

void readControlK(Model& model, JsonObject* section)
{
    readControlType(section, "Control-K", SkControlIndex, &model.controlKType);
}

void readControlL(Model& model, JsonObject* section)
{
    readControlType(section, "Control-L", SlControlIndex, &model.controlLType);
}

// Writes the type stored in the model, which can differ from the one the running settings hold at
// that moment.
int writeControlK(JsonDoc& writer, const Model& model)
{
    return writeIntMember(writer, "Control-K", model.controlKType);
}

int writeControlL(JsonDoc& writer, const Model& model)
{
    return writeIntMember(writer, "Control-L", model.controlLType);
}

// The defaults come from the running settings, not from constants: controlKL(false) for K and
// controlKL(true) for L.
void clearControlTypes(Model& model, bool)
{
    const Config& config = appConfig();
    model.controlKType = config.controlKL(false);
    model.controlLType = config.controlKL(true);
}

// Copies the two model fields only; unlike reading them from a file, this does not set control
// types in the running settings.
void copyControlTypes(Model& to, const Model& from)
{
    to.controlKType = from.controlKType;
    to.controlLType = from.controlLType;
}

// Without the array nothing changes. Within it, a missing source, flag or id keeps its value, but
// a missing option becomes 0, so an array that ends early resets the option.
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
        // The enabled and fourth-bit flags are global options of the model, not fields of their
        // own, so they are stored and fetched through the option functions.
        model.storeGlobalOption(Model::OptRcSwitchEnabled, *enabled != 0);
    }
    if (const int32_t* id = jsonArrayInt(RcSwitchId, entry)) {
        model.rcSwitchId = *id;
    }
    if (const int32_t* fourth = jsonArrayInt(RcSwitchFourthBit, entry)) {
        model.storeGlobalOption(Model::OptRcSwitchFourth, *fourth != 0);
    }
    copyTextIfFits(model.rcSwitchTexts[0], jsonArrayString(RcSwitchText1, entry));
    copyTextIfFits(model.rcSwitchTexts[1], jsonArrayString(RcSwitchText2, entry));
    const int32_t* option = jsonArrayInt(RcSwitchOption, entry);
    // Only the low byte is kept: 257 becomes 1 and -1 becomes 255.
    model.rcSwitchOption = option ? static_cast<uint8_t>(*option & 0xFF) : 0;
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

// The control source survives a partial clear; flags, id, option and texts are reset either way.
void clearRcSwitch(Model& model, bool full)
{
    if (full) {
        model.rcSwitchControl = SwitchItem();
    }
    model.storeGlobalOption(Model::OptRcSwitchEnabled, false);
    model.storeGlobalOption(Model::OptRcSwitchFourth, false);
    model.rcSwitchId = 0;
    model.rcSwitchOption = 0;
    std::memset(model.rcSwitchTexts, 0, sizeof model.rcSwitchTexts);
}

void copyRcSwitch(Model& to, const Model& from)
{
    to.rcSwitchControl = from.rcSwitchControl;
    // The two flags are copied one by one, so the other global options of the target are not
    // touched here.
    to.storeGlobalOption(Model::OptRcSwitchEnabled, from.globalOption(Model::OptRcSwitchEnabled));
    to.storeGlobalOption(Model::OptRcSwitchFourth, from.globalOption(Model::OptRcSwitchFourth));
    to.rcSwitchId = from.rcSwitchId;
    to.rcSwitchOption = from.rcSwitchOption;
    std::memcpy(to.rcSwitchTexts, from.rcSwitchTexts, sizeof to.rcSwitchTexts);
}

} // namespace model_fields

int readCommonSection(Model& model, JsonObject* section)
{
    readFields(CommonFields, model, section);
    return 0;
}

int writeCommonSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, CommonFields, model);
}
