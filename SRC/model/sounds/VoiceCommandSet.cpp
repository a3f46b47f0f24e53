#include "model/sounds/VoiceCommandSet.h"

#include "platform/JsonDoc.h"
#include "platform/Numeric.h"

namespace {

void readByte(const char* key, JsonObject* members, uint8_t* into)
{
    if (const int32_t* value = jsonGetInt(key, members)) {
        *into = static_cast<uint8_t>(constrainInt(*value, 0, 255));
    }
}

} // namespace

VoiceCommandSet::VoiceCommandSet() = default;

int VoiceCommandSet::readConfig(JsonObject* members)
{
    readByte("VoiceSens", members, &sensitivity);
    readByte("VoiceVol", members, &volume);
    if (JsonArray* list = jsonGetArray("VoiceRec", members)) {
        const int count = list->count() < CommandCount ? list->count() : CommandCount;
        for (int i = 0; i < count; ++i) {
            if (const String* text = jsonArrayString(i, list)) {
                names_[i].assign(*text);
            }
        }
    }
    matcherState = StateLoadRequested;
    return 0;
}

int VoiceCommandSet::writeConfig(JsonDoc& writer) const
{
    writer.writeKey("VoiceSens");
    writer.writeInt(sensitivity);
    writer.endMember();
    writer.writeKey("VoiceVol");
    writer.writeInt(volume);
    writer.endMember();
    writer.writeKey("VoiceRec");
    writer.beginArray();
    for (const String& text : names_) {
        writer.writeString(text.c_str());
    }
    writer.endArray();
    return writer.endMember();
}
