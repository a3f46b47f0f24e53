/*
 * Converts the sounds on events and the sounds of controls to and from their file sections. Event
 * sounds form a growing list of objects with named members, while control sounds are a fixed set
 * of entries matched by position and stored as plain arrays.
 */
#include "model/files/ModelFileSounds.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/SoundFields.h"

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
        // A new record for each object keeps values of the previous entry from carrying over into
        // members this one lacks.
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
        const String* file = jsonArrayString(2, fields);
        // All three elements are checked before the entry is touched, so a refused element leaves
        // its own entry unchanged. A name of 14 bytes passes and one of 15 ends the load.
        if (!jsonArrayString(0, fields) || !jsonArrayInt(1, fields) || !file ||
            file->length() >= SoundOfControl::FileNameSize) {
            return 1;
        }
        readElementFields(ControlSoundFields, model.controlSounds[i], fields);
    }
    return 0;
}

int writeControlSoundsData(JsonDoc& writer, const Model& model)
{
    // writeElementFields already writes the name as the third element; the field is looked up
    // separately to write it again as the fourth.
    constexpr const FieldSpec& file = findField(ControlSoundFields, "File");
    for (const SoundOfControl& entry : model.controlSounds) {
        writer.beginArray();
        writeElementFields(writer, ControlSoundFields, entry);
        writeFieldValue(writer, file, &entry);
        writer.endArray();
    }
    return writer.result();
}
