/*
 * Moves single values between JSON and records, either by key through the small member functions
 * or as a FieldSpec describes them. A field is read by readField from an object or by
 * readFieldElement from an array position; both end in readValue, which picks the conversion by
 * field type. Writing runs from writeField, which adds the key, to writeFieldValue, which emits
 * the value alone. Custom fields bypass all this and go to their own hooks. Absent values and
 * values of the wrong JSON type leave the record unchanged, so callers set defaults beforehand.
 */
#include "model/files/ModelFileFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 sequences, pass
// through.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Null matches nothing, not even another null. The loop ends with the shorter text, and the last
// comparison tells a prefix from a match: "Curve" against "Curves" ends with the terminator
// against 's' and gives false.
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
    // A byte copy works at any address, so the field may lie unaligned in a packed record.
    std::memcpy(field, value, sizeof(int32_t));
    return true;
}

bool readSwitchMember(JsonObject* section, const char* key, SwitchItem* item)
{
    const String* text = jsonGetString(key, section);
    if (!text) {
        return false;
    }
    // True only says that the text was present; the result of parsing it is not passed on.
    readSwitchItem(text->c_str(), *item);
    return true;
}

bool readTextMember(JsonObject* section, const char* key, String* text)
{
    const String* value = jsonGetString(key, section);
    if (!value) {
        return false;
    }
    // False can thus mean two things: the member is absent, or the text could not be assigned.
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
    // Example with range 0..10 and value 12: Clamp gives 10, Flag gives 1, and the other kinds
    // pass 12 on.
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
    // A missing or mistyped element is skipped and does not end the loop: for an integer field,
    // [1, "x", 3] sets elements 0 and 2 and leaves element 1 alone.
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

void writeArrayValue(JsonDoc& writer, const FieldSpec& field, const void* record)
{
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
}

void readControl(const FieldSpec& field, SwitchItem* item, const String* text)
{
    if (!text) {
        return;
    }
    if (field.read != FieldRead::Strict) {
        readSwitchItem(text->c_str(), *item);
        return;
    }
    // Strict fields parse into a copy, so text that readSwitchItem rejects leaves the item as it
    // was. The other kinds parse straight into the item and keep whatever results.
    SwitchItem parsed = *item;
    if (readSwitchItem(text->c_str(), parsed)) {
        *item = parsed;
    }
}

// At most size - 1 bytes of the text, cut back to the start of a UTF-8
// character; the rest of the array cleared.
void cutText(const FieldSpec& field, char* chars, const String& text)
{
    constexpr uint8_t ContinuationMask = 0xC0;
    constexpr uint8_t ContinuationBits = 0x80;
    size_t length = std::min<size_t>(text.length(), field.size - 1u);
    // The byte at length is the first one cut off; if it continues a character, that character's
    // start must go too. Example: size 5 and the bytes a b c C3 A9 x start with length 4, where A9
    // is a continuation, so length drops to 3 and "abc" remains.
    while (length > 0 && length < text.length() &&
           (static_cast<uint8_t>(text.byteAt(static_cast<int>(length))) & ContinuationMask) ==
               ContinuationBits) {
        --length;
    }
    std::memset(chars, 0, field.size);
    std::memcpy(chars, text.c_str(), length);
}

// A field of one value from the file's integer or text (null: absent or of
// another JSON type).
void readValue(const FieldSpec& field, void* record, const int32_t* number, const String* text)
{
    void* at = field.at(record);
    switch (field.type) {
    case FieldType::Switch:
        readControl(field, static_cast<SwitchItem*>(at), text);
        return;
    case FieldType::Text:
        if (text) {
            static_cast<String*>(at)->assign(*text);
        }
        return;
    case FieldType::Chars: {
        // All or nothing, unlike CutChars: a text that leaves no room for the terminator or that
        // the field's check refuses keeps the old content. With size 5, 4 bytes fit and 5 do not.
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
        if (text) {
            cutText(field, static_cast<char*>(at), *text);
        }
        return;
    default:
        break;
    }
    if (number) {
        // A field with a store function gets its converted value through that function instead of
        // a direct write.
        if (field.store) {
            field.store(record, converted(field, *number));
        } else {
            setFieldValue(field, record, converted(field, *number));
        }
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
    // The key is looked up both as integer and as text, and the field type decides which one
    // counts, so a number in the file leaves a text field alone.
    readValue(field, record, jsonGetInt(field.key, section), jsonGetString(field.key, section));
}

// Handles one value only, without the Custom and array branches of readField, so it suits neither
// of those kinds.
void readFieldElement(const FieldSpec& field, void* record, JsonArray* array, int index)
{
    readValue(field, record, jsonArrayInt(index, array), jsonArrayString(index, array));
}

int writeFieldValue(JsonDoc& writer, const FieldSpec& field, const void* record)
{
    if (field.count > 1) {
        writeArrayValue(writer, field, record);
        return writer.result();
    }
    const void* at = field.at(const_cast<void*>(record));
    switch (field.type) {
    case FieldType::Switch:
        writeSwitchItem(writer, *static_cast<const SwitchItem*>(at));
        return writer.result();
    case FieldType::Text:
        writer.writeString(static_cast<const String*>(at)->c_str());
        return writer.result();
    case FieldType::Chars:
    case FieldType::CutChars: {
        // Bounded: the array may be full without a terminator.
        char text[UINT8_MAX + 1] = {};
        std::memcpy(text, at, field.size);
        writer.writeString(text);
        return writer.result();
    }
    default:
        break;
    }
    const int32_t value = fieldValue(field, record);
    // Flags are normalised on writing too, so a stored 4 is written as 1.
    writer.writeInt(field.read == FieldRead::Flag ? value != 0 : value);
    return writer.result();
}

int writeField(JsonDoc& writer, const FieldSpec& field, const void* record)
{
    if (field.type == FieldType::Custom) {
        // No key has been written at this point, so the hook must write its own key and end the
        // member itself.
        return field.hooks->write(writer, record);
    }
    writer.writeKey(field.key);
    writeFieldValue(writer, field, record);
    return writer.endMember();
}
