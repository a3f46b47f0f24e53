/*
 * Checks the CRC-16, the XXTEA block cipher and the key lookup against known answers and against
 * properties that need no table, such as splitting the data or undoing an encryption. The cipher
 * works in place on 32-bit words, and the sign of its count chooses the direction: positive
 * encrypts, negative decrypts.
 */
#include "platform/Checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr char kCheckText[] = "123456789";

// The length of 9 leaves out the terminating zero. Both results are the plain register, with no
// final inversion.
TEST(Crc16Test, CheckValueForBothStartValues)
{
    EXPECT_EQ(0x2189, crc16Update(kCheckText, 9, 0));
    EXPECT_EQ(0x6F91, crc16Update(kCheckText, 9, 0xFFFF));
}

// Feeding the first result back in as the start value works only because nothing is done to the
// checksum at the end.
TEST(Crc16Test, ContinuingOverFurtherDataGivesTheSameValue)
{
    for (std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
        const std::uint16_t head = crc16Update(kCheckText, 4, start);
        EXPECT_EQ(crc16Update(kCheckText, 9, start), crc16Update(kCheckText + 4, 5, head));
    }
}

TEST(Crc16Test, NoBytesReturnTheStartValue)
{
    EXPECT_EQ(0x0000, crc16Update(kCheckText, 0, 0));
    // A null pointer is allowed as long as the length is 0.
    EXPECT_EQ(0xFFFF, crc16Update(nullptr, 0, 0xFFFF));
    EXPECT_EQ(0x1234, crc16Update(kCheckText, 0, 0x1234));
}

// With start value 0 the byte itself is the first register content, which is then shifted right
// eight times, with 0x8408 mixed in whenever a 1 drops out. Byte 1 becomes 0x8408, then 0x4204,
// and ends as 0x1189.
TEST(Crc16Test, SingleBytesMatchTheBitwiseDefinition)
{
    for (unsigned value = 0; value < 256; ++value) {
        std::uint16_t expected = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit) {
            expected = (expected & 1) ? static_cast<std::uint16_t>((expected >> 1) ^ 0x8408)
                                      : static_cast<std::uint16_t>(expected >> 1);
        }
        const auto byte = static_cast<std::uint8_t>(value);
        EXPECT_EQ(expected, crc16Update(&byte, 1, 0)) << "byte " << value;
    }
}

TEST(Crc16Test, TextHelperStartsAtZero)
{
    EXPECT_EQ(0x2189, crc16OfText(kCheckText));
    EXPECT_EQ(0, crc16OfText(""));
}

// Published XXTEA known-answer vectors: key, plaintext, ciphertext.
struct XxteaVector
{
    std::uint32_t key[4];
    std::vector<std::uint32_t> plain;
    std::vector<std::uint32_t> cipher;
};

const XxteaVector kVectors[] = {
    {{0x633985cf, 0x5e1fe2a0, 0x4a059113, 0xc8894f09},
     {0xe31fa38a, 0x30d48e0b},
     {0x021917c1, 0xe172a0c6}},
    {{0x53a75c70, 0xf00e4226, 0x07ddc619, 0xb97177ce},
     {0x0f84f514, 0x46b0e9c4, 0xc0d1dcc9},
     {0x8ae286d6, 0x3e0dbaf9, 0x53a604c7}},
    {{0xd66d8cb9, 0x1e2a01f2, 0xe5e43558, 0xeffc0887},
     {0x59afb57e, 0x77da693e, 0x28c94171, 0xb9816cf4, 0xbc792c76},
     {0xe639180c, 0x3428c9b0, 0x03f23bf1, 0xe952bead, 0x156f00e3}},
};

TEST(XxteaTest, KnownAnswers)
{
    for (const XxteaVector& vector : kVectors) {
        std::vector<std::uint32_t> words = vector.plain;
        const auto n = static_cast<std::int32_t>(words.size());
        xxteaCode(words.data(), n, vector.key);
        EXPECT_EQ(vector.cipher, words);
        // The same buffer now holds the ciphertext, so the negative count must bring the plaintext
        // back.
        xxteaCode(words.data(), -n, vector.key);
        EXPECT_EQ(vector.plain, words);
    }
}

TEST(XxteaTest, RoundTripOverManyLengths)
{
    for (std::int32_t n = 2; n <= 130; n += 4) {
        // One word more than the cipher is told about, as a guard against writing past the end.
        std::vector<std::uint32_t> original(static_cast<std::size_t>(n) + 1);
        for (std::size_t i = 0; i < original.size(); ++i) {
            original[i] = static_cast<std::uint32_t>(i * 0x9E3779B1u + 17);
        }
        std::vector<std::uint32_t> words = original;
        xxteaCode(words.data(), n, kFontHeaderKey);
        EXPECT_NE(original, words);
        EXPECT_EQ(original.back(), words.back()) << "only the first n words are touched";
        xxteaCode(words.data(), -n, kFontHeaderKey);
        EXPECT_EQ(original, words);
    }
}

// XXTEA mixes each word with its neighbours and needs at least two; smaller counts must leave the
// data alone in both directions.
TEST(XxteaTest, CountsBelowTwoDoNothing)
{
    const std::uint32_t key[4] = {1, 2, 3, 4};
    for (std::int32_t n : {1, 0, -1}) {
        std::uint32_t words[2] = {0xDEADBEEF, 0x01234567};
        xxteaCode(words, n, key);
        EXPECT_EQ(0xDEADBEEFu, words[0]);
        EXPECT_EQ(0x01234567u, words[1]);
    }
}

TEST(CipherKeyTest, NoSlotHasAKey)
{
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(nullptr, cipherKeyById(slot));
    }
}

TEST(CipherKeyTest, FontHeaderKeyIsTheTextInLittleEndianWords)
{
    // Has to be an ASSERT: the memcpy below reads 16 bytes, so a shorter text must end the test
    // here.
    ASSERT_EQ(16u, std::strlen(kFontHeaderKeyText));
    for (char c : std::string_view(kFontHeaderKeyText)) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    }
    std::uint32_t words[4];
    // Copies the bytes in the machine's own order, so the comparison holds on a little-endian
    // host.
    std::memcpy(words, kFontHeaderKeyText, sizeof(words));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(words[i], kFontHeaderKey[i]);
    }
}

} // namespace
