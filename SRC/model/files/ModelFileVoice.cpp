/*
 * Carries the voice and sound settings of a model between its records and their file sections:
 * voice outputs, announcement settings, vario, audio player and voice recording. Voice outputs are
 * a list built up element by element, whereas the other sections each fill a single record of the
 * model through a field table. The functions in voice_fields cover members that do not map to one
 * plain field: receiver values packed into shared bytes, and the vario settings, which the file
 * may hold in two forms.
 */
#include "model/files/ModelFileVoice.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/VoiceFields.h"

#include <cstdint>

namespace {

constexpr int ResultMissingKey = 2;

// The keys of the receiver values, in the order of ReceiverValueLayout.
constexpr const char* AnnouncedValueKeys[ReceiverValueCount] = {"U-Rx", "A1", "A2"};

uint8_t withBit(uint8_t bits, uint8_t mask, bool on)
{
    return static_cast<uint8_t>(on ? bits | mask : bits & ~mask);
}

// Replaces one level inside a byte shared with other values: its bits are cleared, then the new
// level is put in. A level too large for the mask loses its upper bits instead of being clamped.
// With a mask of 3, for example, shift 2 and level 1 turn 0xFF into 0xF7, and level 5 would give
// the same.
uint8_t withLevel(uint8_t bits, int shift, int32_t level)
{
    const uint8_t mask = static_cast<uint8_t>(ReceiverValueLevelMask << shift);
    return static_cast<uint8_t>((bits & ~mask) | ((level & ReceiverValueLevelMask) << shift));
}

// The single-setting form of older files: the keys belong to every setting,
// only the last one is enabled.
void readSingleVarioSetting(JsonObject* section, Vario& vario)
{
    VarioSetting& last = vario.settings[Vario::Settings - 1];
    last.enabled = 0;
    readFields(VarioSettingFields, last, section);
    // The copies are made before the last setting is enabled; the other way round, every setting
    // would come out enabled.
    for (int i = 0; i < Vario::Settings - 1; ++i) {
        vario.settings[i] = last;
    }
    last.enabled = 1;
}

} // namespace

namespace voice_fields {

// Reads [repeat, trigger, level] for one receiver value. The entry is a template argument, so each
// instance is a function of settings and section alone. Both bytes are changed in local copies and
// stored at the end, and an element that is absent leaves its bits alone: [1] sets the repeat bit
// and nothing else.
template <int Entry> void readAnnouncedValue(VoiceSettings& settings, JsonObject* section)
{
    const ReceiverValueBits& entry = ReceiverValueLayout[Entry];
    JsonArray* fields = jsonGetArray(AnnouncedValueKeys[Entry], section);
    uint8_t flags = settings.valueFlags;
    uint8_t levels = settings.levels;
    if (const int32_t* repeat = jsonArrayInt(0, fields)) {
        flags = withBit(flags, entry.repeatBit, *repeat != 0);
    }
    if (const int32_t* trigger = jsonArrayInt(1, fields)) {
        flags = withBit(flags, entry.triggerBit, *trigger != 0);
    }
    if (const int32_t* level = jsonArrayInt(2, fields)) {
        // The layout decides which byte holds the level. The writer makes the same choice, and the
        // two must agree or a level would be read back from the wrong bits.
        if (entry.levelInFlags) {
            flags = withLevel(flags, entry.levelShift, *level);
        } else {
            levels = withLevel(levels, entry.levelShift, *level);
        }
    }
    settings.valueFlags = flags;
    settings.levels = levels;
}

template <int Entry> int writeAnnouncedValue(JsonDoc& writer, const VoiceSettings& settings)
{
    const ReceiverValueBits& entry = ReceiverValueLayout[Entry];
    const uint8_t levelBits = entry.levelInFlags ? settings.valueFlags : settings.levels;
    writer.writeKey(AnnouncedValueKeys[Entry]);
    writer.beginArray();
    writer.writeInt((settings.valueFlags & entry.repeatBit) != 0 ? 1 : 0);
    writer.writeInt((settings.valueFlags & entry.triggerBit) != 0 ? 1 : 0);
    // Undoes withLevel: the shift brings the level down to bit 0 and the mask removes its
    // neighbours in the byte.
    writer.writeInt((levelBits >> entry.levelShift) & ReceiverValueLevelMask);
    writer.endArray();
    return writer.endMember();
}

// The template bodies exist only in this source file, so other sources can link only to the
// instances named here. A further receiver value needs a reader and a writer line here, as well as
// a key in AnnouncedValueKeys.
template void readAnnouncedValue<0>(VoiceSettings&, JsonObject*);
template void readAnnouncedValue<1>(VoiceSettings&, JsonObject*);
template void readAnnouncedValue<2>(VoiceSettings&, JsonObject*);
template int writeAnnouncedValue<0>(JsonDoc&, const VoiceSettings&);
template int writeAnnouncedValue<1>(JsonDoc&, const VoiceSettings&);
template int writeAnnouncedValue<2>(JsonDoc&, const VoiceSettings&);

// Takes the whole section rather than the "Setting" array, because in the single-setting form the
// keys lie directly in the section.
void readVarioSettings(Vario& vario, JsonObject* section)
{
    JsonArray* settings = jsonGetArray("Setting", section);
    if (!settings) {
        readSingleVarioSetting(section, vario);
        return;
    }
    for (int i = 0; i < Vario::Settings && i < settings->count(); ++i) {
        // Settings are matched by position, so an element that is not an object leaves its setting
        // unchanged without shifting the later ones. A shorter array leaves the remaining settings
        // alone.
        if (JsonObject* object = jsonArrayObject(i, settings)) {
            readFields(VarioSettingFields, vario.settings[i], object);
        }
    }
}

// Uses the list form whatever form was read, so a model loaded from the single-setting form is
// saved with a full "Setting" array.
int writeVarioSettings(JsonDoc& writer, const Vario& vario)
{
    writer.writeKey("Setting");
    writer.beginArray();
    for (const VarioSetting& setting : vario.settings) {
        writer.beginObject();
        writeFields(writer, VarioSettingFields, setting);
        writer.endObject();
    }
    writer.endArray();
    return writer.endMember();
}

} // namespace voice_fields

int readVoiceOutputsSection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (JsonValue* element : *entries) {
        JsonObject* object = element->asObject();
        // Room is checked before the keys, unlike in readTelemetryItemJson: once the list is full,
        // an object without "ID" is skipped and does not end the load.
        if (!object || model.voiceOutputs.count() >= VoiceTelemetry::MaxOutputs) {
            continue;
        }
        const int32_t* sensorId = jsonGetInt("ID", object);
        const int32_t* param = jsonGetInt("Param", object);
        if (!sensorId || !param) {
            // Ends the load, but the outputs appended before this element stay in the model.
            return ResultMissingKey;
        }
        VoiceTelemetry output;
        // The identifier is unsigned in the record and signed in the file. The casts here and in
        // the writer undo each other, so identifiers above the signed range are written as
        // negative numbers and come back unchanged.
        output.sensorId = static_cast<uint32_t>(*sensorId);
        output.param = static_cast<uint8_t>(*param & 0xFF);
        readFields(VoiceOutputFields, output, object);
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
        writeFields(writer, VoiceOutputFields, output);
        writer.endObject();
    }
    return writer.result();
}

// Reads straight into the model's record, not into a fresh one as for a list element, so whatever
// the fields do not set keeps the value the model had before.
int readVoiceSettingsSection(Model& model, JsonObject* section)
{
    readFields(VoiceSettingsFields, model.voiceSettings, section);
    return 0;
}

int writeVoiceSettingsSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, VoiceSettingsFields, model.voiceSettings);
}

int readVarioSection(Model& model, JsonObject* section)
{
    readFields(VarioFields, model.vario, section);
    return 0;
}

int writeVarioSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, VarioFields, model.vario);
}

// Reached through the type "Audioplay", although the file's member is named "Audio".
int readAudioPlayerSection(Model& model, JsonObject* section)
{
    readFields(AudioPlayerFields, model.audioPlayer, section);
    return 0;
}

int writeAudioPlayerSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, AudioPlayerFields, model.audioPlayer);
}

int readVoiceRecSection(Model& model, JsonObject* section)
{
    readFields(VoiceRecFields, model.voiceRec, section);
    return 0;
}

// Writes members only; the Object framing of its table row stands for the braces and the "Type"
// around them.
int writeVoiceRecSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, VoiceRecFields, model.voiceRec);
}
