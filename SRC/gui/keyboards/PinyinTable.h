#pragma once

#include <cstdint>

// One syllable of the pinyin keyboard and its candidate characters (UTF-8,
// most usual first; empty when the syllable has none).
struct PinyinEntry
{
    const char* syllable;
    const char* candidates;
};

inline constexpr int PinyinEntryCount = 406;
inline constexpr int PinyinLetterCount = 26;

// The syllables grouped by initial letter in alphabetical order; the table
// is generated at build time from the Unicode Han database.
extern const PinyinEntry PINYIN_TABLE[PinyinEntryCount];
// Number of entries per initial a..z (none for i, u and v).
extern const int32_t PINYIN_LETTER_COUNTS[PinyinLetterCount];
