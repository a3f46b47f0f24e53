#include "model/files/ModelFileSounds.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/SoundFields.h"

#include <cstring>

namespace {

// The text of a fixed character field, terminated even when the field is full.
template <size_t Size> void terminatedCopy(char (&out)[Size + 1], const char (&field)[Size])
{
    std::memcpy(out, field, Size);
    out[Size] = '\0';
}

} // namespace

int readEventSoundsSection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (JsonValue* element : *entries) {
        JsonObject* object = element->asObject();
        if (!object || model.eventSounds.count() >= EventSound::MaxSounds) {
            continue;
        }
        EventSound entry;
        readFields(EventSoundFields, entry, object);
        model.eventSounds.append(entry);
    }
    return 0;
}

int writeEventSoundsData(JsonDoc& writer, const Model& model)
{
    for (const EventSound& entry : model.eventSounds) {
        writer.beginObject();
        writeFields(writer, EventSoundFields, entry);
        writer.endObject();
    }
    return writer.result();
}

int readControlSoundsSection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (int i = 0; i < SoundOfControl::Count && i < entries->count(); ++i) {
        JsonArray* fields = jsonArrayArray(i, entries);
        const String* control = jsonArrayString(0, fields);
        const int32_t* mode = jsonArrayInt(1, fields);
        char file[SoundOfControl::FileNameSize];
        if (!control || !mode || !copyTextIfFits(file, jsonArrayString(2, fields))) {
            return 1;
        }
        SoundOfControl& entry = model.controlSounds[i];
        readSwitchItem(control->c_str(), entry.control);
        entry.mode = *mode;
        std::memcpy(entry.file, file, sizeof file);
    }
    return 0;
}

int writeControlSoundsData(JsonDoc& writer, const Model& model)
{
    for (const SoundOfControl& entry : model.controlSounds) {
        char file[sizeof entry.file + 1];
        terminatedCopy(file, entry.file);
        writer.beginArray();
        writeSwitchItem(writer, entry.control);
        writer.writeInt(entry.mode);
        writer.writeString(file);
        writer.writeString(file);
        writer.endArray();
    }
    return writer.result();
}
