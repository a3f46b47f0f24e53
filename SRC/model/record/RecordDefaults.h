#pragma once

#include "model/record/SwitchItem.h"

// Defaults shared by the model records.

// Default control sources: the cleared state with a
// given flags byte (bit values of SwitchItem::Flag).
namespace SwitchDefaults {
// 0x10: cleared, full range.
inline constexpr uint8_t Plain = SwitchItem::FlagFullRange;
// 0x18: full range, proportional sources allowed.
inline constexpr uint8_t ProportionalAllowed = Plain | SwitchItem::FlagProportionalAllowed;
// 0x1A: full range, proportional allowed and proportional.
inline constexpr uint8_t Proportional = ProportionalAllowed | SwitchItem::FlagProportional;
// 0x50: full range, no voice commands.
inline constexpr uint8_t NoVoice = Plain | SwitchItem::FlagNoVoiceCommands;
// 0x58: full range, proportional allowed, no voice commands.
inline constexpr uint8_t ProportionalAllowedNoVoice =
    ProportionalAllowed | SwitchItem::FlagNoVoiceCommands;
// 0x5A: full range, proportional allowed and proportional, no voice commands.
inline constexpr uint8_t ProportionalNoVoice = Proportional | SwitchItem::FlagNoVoiceCommands;
// 0x4A: proportional allowed and proportional, no voice commands, half range.
inline constexpr uint8_t ProportionalHalfRangeNoVoice = SwitchItem::FlagProportional |
                                                        SwitchItem::FlagProportionalAllowed |
                                                        SwitchItem::FlagNoVoiceCommands;
} // namespace SwitchDefaults

// The cleared SwitchItem with exactly the given flags byte.
inline SwitchItem clearedSwitch(uint8_t flags)
{
    SwitchItem item;
    item.flags = flags;
    return item;
}

// Copies at most `size` - 1 bytes of the text into a fixed character field
// and zero-fills the rest.
template <size_t Size> void setCharField(char (&field)[Size], const char* text)
{
    size_t i = 0;
    for (; text && text[i] != '\0' && i + 1 < Size; ++i) {
        field[i] = text[i];
    }
    for (; i < Size; ++i) {
        field[i] = '\0';
    }
}
