#pragma once

#include <cstddef>
#include <cstdint>

// Reflected CRC-16 with polynomial 0x8408 (the CRC-16/KERMIT table), no final
// inversion. The caller chooses the start value (0 or 0xFFFF) or passes a
// previous result to continue over further data. Zero bytes return `crc`.
std::uint16_t crc16Update(const void* data, std::size_t length, std::uint16_t crc);

// crc16Update over a zero-terminated text with start value 0.
std::uint16_t crc16OfText(const char* text);

// XXTEA (Corrected Block TEA) in place on 32-bit words in machine byte order:
// n > 1 enciphers the first n words, n < -1 deciphers the first -n words,
// any other n leaves the data alone.
void xxteaCode(std::uint32_t* words, std::int32_t n, const std::uint32_t key[4]);

// The 128-bit key of a data-file cipher slot, or null when the slot has none.
// No slot has a key, so enciphered data files are used as they are.
const std::uint32_t* cipherKeyById(int slot);

// Key for the 16-byte header of per-language font files, shared by the font
// converter and the font-file loader. It is a setting of this project, not a
// vendor key, and nothing relies on it for secrecy: it only has to be the
// same on both sides. Sixteen printable characters, used as four
// little-endian words.
constexpr char kFontHeaderKeyText[] = "RCE-FONT-HDR-KEY";
static_assert(sizeof(kFontHeaderKeyText) == 17);

constexpr std::uint32_t littleEndianWord(const char* bytes)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[3])) << 24;
}

inline constexpr std::uint32_t kFontHeaderKey[4] = {
    littleEndianWord(kFontHeaderKeyText), littleEndianWord(kFontHeaderKeyText + 4),
    littleEndianWord(kFontHeaderKeyText + 8), littleEndianWord(kFontHeaderKeyText + 12)};
