#pragma once

// JSON helpers of the description files.

#include "platform/JsonValue.h"

#include <cstdint>

namespace descjson {

// Outcome of testing a member that holds an integer or an array of them.
enum class Match
{
    Missing,
    No,
    Yes,
};

// Whether the member `key` (an integer, or an array of integers) holds value.
Match holds(JsonObject* object, const char* key, int32_t value);
// True when the texts are equal ignoring ASCII case.
bool sameText(const char* a, const char* b);
// The member's integer, or fallback when it is absent.
int32_t intOr(JsonObject* object, const char* key, int32_t fallback);
// The member's integer limited to low..high, or fallback when absent.
int32_t clampedOr(JsonObject* object, const char* key, int32_t low, int32_t high, int32_t fallback);
// The object's "Type" text, or null.
const char* typeOf(JsonObject* object);
// Copies at most max bytes of text into a buffer of max + 1 bytes.
void copyCode(char* buffer, const char* text, int max);
// The code of a "Lang" list equal to the system language (ignoring case),
// else the first code; null when the list holds none.
const char* chooseLanguage(JsonArray& codes, const char* system);

} // namespace descjson

namespace descjson {

// Assigns as much of text as the fixed-capacity target holds.
void assignCut(String& target, const char* text);

} // namespace descjson
