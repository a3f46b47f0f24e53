#pragma once

// Number of user-interface texts; every language addresses them by number.
inline constexpr int BuiltinTextCount = 760;

// The built-in English texts, zero-terminated UTF-8, indexed by text number.
// Text 0 is the language's own name; texts 313 + code are the messages of
// the result codes.
extern const char* const BuiltinTexts[BuiltinTextCount];
