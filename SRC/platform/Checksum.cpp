/*
 * Computes a table-driven CRC-16 and runs the XXTEA block cipher over 32-bit words. The table is
 * built at compile time, and crc16Update feeds each byte through it, so a single call, chained
 * calls and crc16OfText share one loop. xxteaCode picks the direction by the sign of n, and both
 * directions must agree on the round count and on xxteaMix. Nothing here keeps state between
 * calls.
 */
#include "platform/Checksum.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint16_t kCrcPolynomial = 0x8408;

// CRC of every byte value alone.
constexpr std::array<std::uint16_t, 256> makeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        std::uint16_t crc = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit) {
            // The lowest bit leaves first and, when set, folds in the polynomial: value 1 becomes
            // 0x8408, 0x4204, 0x2102, 0x1081, 0x8C48, 0x4624, 0x2312 and finally 0x1189.
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ kCrcPolynomial)
                                 : static_cast<std::uint16_t>(crc >> 1);
        }
        table[value] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = makeCrcTable();
static_assert(kCrcTable[1] == 0x1189 && kCrcTable[255] == 0x0F78);

constexpr std::uint32_t kXxteaDelta = 0x9E3779B9;

std::uint32_t xxteaMix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, unsigned p, unsigned e,
                       const std::uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void xxteaEncipher(std::uint32_t* words, unsigned count, const std::uint32_t key[4])
{
    std::uint32_t sum = 0;
    std::uint32_t z = words[count - 1];
    // Short blocks get more rounds: 2 words give 32, 53 or more give 6. A count of 0 would divide
    // by zero; xxteaCode rules that out.
    for (unsigned rounds = 6 + 52 / count; rounds > 0; --rounds) {
        sum += kXxteaDelta;
        const unsigned e = (sum >> 2) & 3;
        unsigned p = 0;
        for (; p < count - 1; ++p) {
            const std::uint32_t y = words[p + 1];
            z = words[p] += xxteaMix(sum, y, z, p, e, key);
        }
        z = words[count - 1] += xxteaMix(sum, words[0], z, p, e, key);
    }
}

void xxteaDecipher(std::uint32_t* words, unsigned count, const std::uint32_t key[4])
{
    const unsigned rounds = 6 + 52 / count;
    // Starts at the sum that enciphering ended with, modulo 2^32, and steps down, so the rounds
    // are undone last first.
    std::uint32_t sum = rounds * kXxteaDelta;
    std::uint32_t y = words[0];
    for (unsigned round = 0; round < rounds; ++round) {
        const unsigned e = (sum >> 2) & 3;
        unsigned p = count - 1;
        for (; p > 0; --p) {
            const std::uint32_t z = words[p - 1];
            y = words[p] -= xxteaMix(sum, y, z, p, e, key);
        }
        y = words[0] -= xxteaMix(sum, y, words[count - 1], p, e, key);
        sum -= kXxteaDelta;
    }
}

} // namespace

std::uint16_t crc16Update(const void* data, std::size_t length, std::uint16_t crc)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
    }
    return crc;
}

std::uint16_t crc16OfText(const char* text)
{
    return crc16Update(text, std::strlen(text), 0);
}

void xxteaCode(std::uint32_t* words, std::int32_t n, const std::uint32_t key[4])
{
    // The key is read in both branches, so a null from cipherKeyById must be caught by the caller.
    if (n > 1) {
        xxteaEncipher(words, static_cast<unsigned>(n), key);
    } else if (n < -1) {
        // Negated in unsigned arithmetic so that the most negative n is safe.
        xxteaDecipher(words, 0u - static_cast<unsigned>(n), key);
    }
}

const std::uint32_t* cipherKeyById(int /*slot*/)
{
    return nullptr;
}
