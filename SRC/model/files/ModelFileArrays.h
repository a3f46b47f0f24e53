#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"

#include <cstdint>

// Array members of the model file: fixed-length lists of integers.
//
// Readers take the elements from the start of the array into the fields;
// an element that is missing or of another JSON type leaves its field
// unchanged, elements beyond `count` are ignored, an absent member reads
// nothing.

// Elements 0..count-1 of the integer array member, each clamped to [low, high].
template <typename T>
void readClampedArrayMember(JsonObject* section, const char* key, int32_t low, int32_t high,
                            T* fields, int count)
{
    JsonArray* values = jsonGetArray(key, section);
    for (int i = 0; i < count; ++i) {
        if (const int32_t* value = jsonArrayInt(i, values)) {
            fields[i] = static_cast<T>(constrainInt(*value, low, high));
        }
    }
}

// "key": [values[0], ..., values[count-1]]; answers the writer's result.
template <typename T>
int writeIntArrayMember(JsonDoc& writer, const char* key, const T* values, int count)
{
    writer.writeKey(key);
    writer.beginArray();
    for (int i = 0; i < count; ++i) {
        writer.writeInt(values[i]);
    }
    writer.endArray();
    return writer.endMember();
}
