#pragma once

#include "model/record/FieldTable.h"
#include "model/record/SwitchItem.h"
#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Member helpers shared by the section readers and writers of the model file.
//
// Readers never refuse a value: an absent member (or one of another JSON
// type) leaves the field unchanged and answers false, integers are clamped to
// the field's range, texts that do not fit are not taken.

// ASCII comparison ignoring letter case ("Type" values and section names).
bool typeNameEquals(const char* a, const char* b);

// --- Readers ---
// Fields are written with memcpy, so they may be members of packed records.

// The integer member into *field, clamped to [low, high]; false when absent.
template <typename T>
bool readClampedMember(JsonObject* section, const char* key, int32_t low, int32_t high, T* field)
{
    const int32_t* value = jsonGetInt(key, section);
    if (!value) {
        return false;
    }
    const T clamped = static_cast<T>(constrainInt(*value, low, high));
    std::memcpy(field, &clamped, sizeof(T));
    return true;
}

// The integer member copied as it is (identifiers, 32-bit values).
bool readIntMember(JsonObject* section, const char* key, int32_t* field);

// The text form of a control source, parsed into *item (a malformed text
// leaves the item cleared).
bool readSwitchMember(JsonObject* section, const char* key, SwitchItem* item);

// The text member assigned to *text under the String rules (a text that does
// not fit leaves it unchanged).
bool readTextMember(JsonObject* section, const char* key, String* text);

// Copies a text into a fixed character field when it fits (at most Size - 1
// bytes); false, field unchanged, for a null or longer text.
template <size_t Size> bool copyTextIfFits(char (&field)[Size], const String* text)
{
    if (!text || text->length() >= Size) {
        return false;
    }
    std::memcpy(field, text->c_str(), text->length());
    std::memset(field + text->length(), 0, Size - text->length());
    return true;
}

// --- Writers (each answers the writer's latched result) ---

int writeIntMember(JsonDoc& writer, const char* key, int32_t value);
int writeFlagMember(JsonDoc& writer, const char* key, bool on);
int writeTextMember(JsonDoc& writer, const char* key, const char* text);
int writeSwitchMember(JsonDoc& writer, const char* key, const SwitchItem& item);

// --- Field tables (model/record/FieldTable.h) ---

// The member `field.key` of `section` into the field: integers converted as
// the field's read kind says, texts taken when they fit (and the field
// accepts them), control sources parsed. An absent member (or one of
// another JSON type) leaves the field unchanged.
void readField(const FieldSpec& field, void* record, JsonObject* section);
// "key": the field's value (flags as 0/1); the writer's latched result.
int writeField(JsonDoc& writer, const FieldSpec& field, const void* record);

// Every field of the table, in any order: a field's key is read into that
// field alone.
template <typename Record, typename Table>
void readFields(const Table& table, Record& record, JsonObject* section)
{
    for (const Field<Record>& field : table) {
        readField(field, &record, section);
    }
}

// Every field of the table in table order; the writer's latched result.
template <typename Record, typename Table>
int writeFields(JsonDoc& writer, const Table& table, const Record& record)
{
    for (const Field<Record>& field : table) {
        writeField(writer, field, &record);
    }
    return writer.result();
}

// --- Records held as arrays ---
// Some sections hold each record as an array of values ([a, b, c]): field i
// of the table is element i, its key only names it. Such tables hold no
// Custom fields.

// Element `index` of `array` into the field, as readField() takes a member.
void readFieldElement(const FieldSpec& field, void* record, JsonArray* array, int index);
// The field's value alone, as one array element; the writer's latched result.
int writeFieldValue(JsonDoc& writer, const FieldSpec& field, const void* record);

// Every field of the table from the element at its position.
template <typename Record, typename Table>
void readElementFields(const Table& table, Record& record, JsonArray* array)
{
    int index = 0;
    for (const Field<Record>& field : table) {
        readFieldElement(field, &record, array, index++);
    }
}

// The values of every field in table order, each an array element (the
// caller opens and closes the array); the writer's latched result.
template <typename Record, typename Table>
int writeElementFields(JsonDoc& writer, const Table& table, const Record& record)
{
    for (const Field<Record>& field : table) {
        writeFieldValue(writer, field, &record);
    }
    return writer.result();
}
