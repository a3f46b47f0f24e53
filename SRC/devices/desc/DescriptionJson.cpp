/*
 * Helpers shared by the readers of description files: tests on a JSON member, integers with a
 * fallback, and text copies cut to the size of their target. The lookups rest on getters that give
 * a null pointer when no fitting member is there, so an absent key is told apart from a stored 0.
 * Nothing is kept between calls.
 */
#include "devices/desc/DescriptionJson.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace descjson {

Match holds(JsonObject* object, const char* key, int32_t value)
{
    if (const int32_t* single = jsonGetInt(key, object))
        return *single == value ? Match::Yes : Match::No;
    // Without a single integer the member may still be an array; an empty array then counts as No,
    // not as Missing.
    JsonArray* array = jsonGetArray(key, object);
    if (!array)
        return Match::Missing;
    for (int i = 0; i < array->count(); ++i) {
        const int32_t* element = jsonArrayInt(i, array);
        if (element && *element == value)
            return Match::Yes;
    }
    return Match::No;
}

bool sameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        // The cast keeps bytes above 127 from turning negative, for which tolower is undefined.
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // Equal only if both texts ended together, so "Page" differs from "Pages".
    return *a == *b;
}

int32_t intOr(JsonObject* object, const char* key, int32_t fallback)
{
    const int32_t* value = jsonGetInt(key, object);
    return value ? *value : fallback;
}

int32_t clampedOr(JsonObject* object, const char* key, int32_t low, int32_t high, int32_t fallback)
{
    const int32_t* value = jsonGetInt(key, object);
    return value ? std::clamp(*value, low, high) : fallback;
}

const char* typeOf(JsonObject* object)
{
    const String* type = jsonGetString("Type", object);
    return type ? type->c_str() : nullptr;
}

void copyCode(char* buffer, const char* text, int max)
{
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(max));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

const char* chooseLanguage(JsonArray& codes, const char* system)
{
    const char* chosen = nullptr;
    for (int i = 0; i < codes.count(); ++i) {
        const String* code = jsonArrayString(i, &codes);
        if (!code)
            continue;
        if (!chosen)
            chosen = code->c_str();
        if (sameText(code->c_str(), system))
            return code->c_str();
    }
    return chosen;
}

} // namespace descjson

namespace descjson {

void assignCut(String& target, const char* text)
{
    char buffer[String::MaxCapacity];
    // One byte is left for the terminator: a capacity of 16 takes 15 bytes of text. A target with
    // capacity 0 gets the general limit.
    const int room = target.capacity() > 0 ? target.capacity() - 1 : String::MaxLength;
    copyCode(buffer, text, room);
    target.assign(buffer);
}

} // namespace descjson
