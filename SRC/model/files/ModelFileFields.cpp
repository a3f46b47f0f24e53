#include "model/files/ModelFileFields.h"

#include <algorithm>
#include <cstring>

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool typeNameEquals(const char* a, const char* b)
{
    if (!a || !b) {
        return false;
    }
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lowerAscii(*a) != lowerAscii(*b)) {
            return false;
        }
    }
    return *a == *b;
}

bool readIntMember(JsonObject* section, const char* key, int32_t* field)
{
    const int32_t* value = jsonGetInt(key, section);
    if (!value) {
        return false;
    }
    std::memcpy(field, value, sizeof(int32_t));
    return true;
}

bool readByteMember(JsonObject* section, const char* key, uint8_t* field)
{
    const int32_t* value = jsonGetInt(key, section);
    if (!value) {
        return false;
    }
    *field = static_cast<uint8_t>(*value & 0xFF);
    return true;
}

bool readFlagMember(JsonObject* section, const char* key, bool* on)
{
    const int32_t* value = jsonGetInt(key, section);
    if (!value) {
        return false;
    }
    *on = *value != 0;
    return true;
}

bool readSwitchMember(JsonObject* section, const char* key, SwitchItem* item)
{
    const String* text = jsonGetString(key, section);
    if (!text) {
        return false;
    }
    readSwitchItem(text->c_str(), *item);
    return true;
}

bool readTextMember(JsonObject* section, const char* key, String* text)
{
    const String* value = jsonGetString(key, section);
    if (!value) {
        return false;
    }
    return text->assign(*value) == 0;
}

int writeIntMember(JsonDoc& writer, const char* key, int32_t value)
{
    writer.writeKey(key);
    writer.writeInt(value);
    return writer.endMember();
}

int writeFlagMember(JsonDoc& writer, const char* key, bool on)
{
    return writeIntMember(writer, key, on ? 1 : 0);
}

int writeTextMember(JsonDoc& writer, const char* key, const char* text)
{
    writer.writeKey(key);
    writer.writeString(text);
    return writer.endMember();
}

int writeSwitchMember(JsonDoc& writer, const char* key, const SwitchItem& item)
{
    writer.writeKey(key);
    writeSwitchItem(writer, item);
    return writer.endMember();
}

namespace {

// An integer from the file as the field's read kind takes it.
int32_t converted(const FieldSpec& field, int32_t value)
{
    switch (field.read) {
    case FieldRead::Clamp:
        return constrainInt(value, field.range.low, field.range.high);
    case FieldRead::Flag:
        return value != 0 ? 1 : 0;
    default:
        return value;
    }
}

void readArrayField(const FieldSpec& field, void* record, JsonObject* section)
{
    JsonArray* elements = jsonGetArray(field.key, section);
    for (int i = 0; i < field.count; ++i) {
        if (field.type == FieldType::Switch) {
            if (const String* text = jsonArrayString(i, elements)) {
                readSwitchItem(text->c_str(),
                               *static_cast<SwitchItem*>(fieldElement(field, record, i)));
            }
        } else if (const int32_t* value = jsonArrayInt(i, elements)) {
            setFieldValue(field, record, converted(field, *value), i);
        }
    }
}

int writeArrayField(JsonDoc& writer, const FieldSpec& field, const void* record)
{
    writer.writeKey(field.key);
    writer.beginArray();
    for (int i = 0; i < field.count; ++i) {
        if (field.type == FieldType::Switch) {
            writeSwitchItem(writer,
                            *static_cast<const SwitchItem*>(fieldElement(field, record, i)));
        } else {
            writer.writeInt(fieldValue(field, record, i));
        }
    }
    writer.endArray();
    return writer.endMember();
}

void readControlMember(const FieldSpec& field, SwitchItem* item, JsonObject* section)
{
    if (field.read != FieldRead::Strict) {
        readSwitchMember(section, field.key, item);
        return;
    }
    const String* text = jsonGetString(field.key, section);
    SwitchItem parsed = *item;
    if (text && readSwitchItem(text->c_str(), parsed)) {
        *item = parsed;
    }
}

} // namespace

void readField(const FieldSpec& field, void* record, JsonObject* section)
{
    if (field.type == FieldType::Custom) {
        field.hooks->read(record, section);
        return;
    }
    if (field.count > 1) {
        readArrayField(field, record, section);
        return;
    }
    void* at = field.at(record);
    switch (field.type) {
    case FieldType::Switch:
        readControlMember(field, static_cast<SwitchItem*>(at), section);
        return;
    case FieldType::Text:
        readTextMember(section, field.key, static_cast<String*>(at));
        return;
    case FieldType::Chars: {
        const String* text = jsonGetString(field.key, section);
        if (!text || text->length() >= field.size ||
            (field.accepts && !field.accepts(text->c_str()))) {
            return;
        }
        char* chars = static_cast<char*>(at);
        std::memcpy(chars, text->c_str(), text->length());
        std::memset(chars + text->length(), 0, field.size - text->length());
        return;
    }
    case FieldType::CutChars:
        if (const String* text = jsonGetString(field.key, section)) {
            char* chars = static_cast<char*>(at);
            std::memset(chars, 0, field.size);
            std::memcpy(chars, text->c_str(), std::min<size_t>(text->length(), field.size - 1u));
        }
        return;
    default:
        break;
    }
    if (const int32_t* value = jsonGetInt(field.key, section)) {
        if (field.store) {
            field.store(record, converted(field, *value));
        } else {
            setFieldValue(field, record, converted(field, *value));
        }
    }
}

int writeField(JsonDoc& writer, const FieldSpec& field, const void* record)
{
    if (field.type == FieldType::Custom) {
        return field.hooks->write(writer, record);
    }
    if (field.count > 1) {
        return writeArrayField(writer, field, record);
    }
    const void* at = field.at(const_cast<void*>(record));
    switch (field.type) {
    case FieldType::Switch:
        return writeSwitchMember(writer, field.key, *static_cast<const SwitchItem*>(at));
    case FieldType::Text:
        return writeTextMember(writer, field.key, static_cast<const String*>(at)->c_str());
    case FieldType::Chars:
    case FieldType::CutChars: {
        // Bounded: the array may be full without a terminator.
        char text[UINT8_MAX + 1] = {};
        std::memcpy(text, at, field.size);
        return writeTextMember(writer, field.key, text);
    }
    default:
        break;
    }
    const int32_t value = fieldValue(field, record);
    return writeIntMember(writer, field.key, field.read == FieldRead::Flag ? value != 0 : value);
}
