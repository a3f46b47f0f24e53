#pragma once

#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>
#include <optional>

// Constant tables shared by several screens: the kana keyboard tables and
// the option groups of displayed items.

// One script's kana keyboard tables; each entry is one character.
struct KanaTables
{
    static constexpr int MainKeyCount = 50;
    static constexpr int SmallKanaCount = 9;
    static constexpr int VoicedCount = 25;
    static constexpr int SemiVoicedCount = 10;

    String mainKeys[MainKeyCount]; // vowels, rows ka..ma, ya yu yo, marks, ra row, wa wo n, long
                                   // vowel, "X"
    String smallKana[SmallKanaCount];
    String voicedBase[VoicedCount]; // characters that take the voiced mark
    String voiced[VoicedCount];     // their voiced forms, same order
    String semiVoicedBase[SemiVoicedCount];
    String semiVoiced[SemiVoicedCount];
};

extern const KanaTables hiraganaTables;
extern const KanaTables katakanaTables;

enum class KanaMark : uint8_t
{
    Voiced,     // ゛
    SemiVoiced, // ゜
};

// The character with the mark applied (looked up among the base characters
// of that mark, replaced by the form at the same position), or null when
// the character does not take the mark.
const String* kanaWithMark(const KanaTables& tables, const char* character, KanaMark mark);

// Option groups of displayed items, one bit each.
enum DisplayItemGroup : uint8_t
{
    DisplayGroupNone = 0,
    DisplayGroupTelemetry = 1,
    DisplayGroupTimers = 2,
    DisplayGroupServoTelemetry = 4,
    DisplayGroupSystem = 8,
    DisplayGroupEmpty = 16,
    DisplayGroupLua = 64,
};

// Group of a displayed item from its three fields: kind (type in bits 0-2),
// 32-bit parameter and final byte.
uint8_t displayItemGroup(uint8_t kind, int32_t parameter, uint8_t finalByte);

// The order in which the option popup lists the groups present, with each
// group's text (none: the label is the word "Lua"). An empty entry
// (DisplayGroupEmpty) comes before all of them.
struct DisplayItemGroupEntry
{
    uint8_t group;
    std::optional<TextId> textId;
};
constexpr int kDisplayItemGroupCount = 5;
extern const DisplayItemGroupEntry kDisplayItemGroupOrder[kDisplayItemGroupCount];
