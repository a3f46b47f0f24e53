/*
 * Pins the behaviour of a small UTF-8 string class with at most 254 bytes of text plus a
 * terminator. A String owns a growing buffer, owns a fixed one, or is attached to text it does not
 * own; the mode decides whether an edit may allocate, must fit, or is refused. Tests check the
 * capacity along with the text, because the growth rules are part of the contract. Some calls
 * count bytes and others count characters, and a cursor kept in the string drives decoding and
 * conversion. Formatting, conversion to the device character set and two C helpers follow.
 */
#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string repeat(char c, int n)
{
    return std::string(n, c);
}

// --- Construction and ownership ---

TEST(StringTest, DefaultHoldsEmptyTextInEightBytes)
{
    String s;
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.length(), 0);
    // Seven bytes of text and the terminator.
    EXPECT_EQ(s.capacity(), 8);
    EXPECT_FALSE(s.isFixed());
}

TEST(StringTest, FromCTextGetsExactBufferAndCutsAt254Bytes)
{
    EXPECT_EQ(String("").capacity(), 1);
    EXPECT_EQ(String("abc").capacity(), 4);
    // Null gives the same buffer as the default constructor, not the single byte that "" gets.
    EXPECT_EQ(String(static_cast<const char*>(nullptr)).capacity(), 8);

    // The 300 bytes are cut silently here, while assign() and append() refuse a text that is too
    // long.
    const std::string longText = repeat('x', 300);
    String s(longText.c_str());
    EXPECT_EQ(s.length(), 254);
    EXPECT_EQ(s.capacity(), 255);
    EXPECT_EQ(std::string(s.c_str()), repeat('x', 254));
}

TEST(StringTest, CopyGetsOwnExactBuffer)
{
    String fixed(20);
    fixed.assign("hi");
    String copy(fixed);
    EXPECT_STREQ(copy.c_str(), "hi");
    // The copy takes the text but not the mode: two bytes and a terminator make 3, and the copy
    // can grow although its source is fixed.
    EXPECT_EQ(copy.capacity(), 3);
    EXPECT_FALSE(copy.isFixed());
    copy.append("!");
    EXPECT_STREQ(fixed.c_str(), "hi");
}

TEST(StringTest, MoveTakesBufferAndLeavesSourceEmpty)
{
    String source("moved");
    String target(std::move(source));
    EXPECT_STREQ(target.c_str(), "moved");
    EXPECT_STREQ(source.c_str(), "");
    // The buffer went to the target, so the source is left with none. It must still read as empty
    // text and be able to allocate again.
    EXPECT_EQ(source.capacity(), 0);
    EXPECT_EQ(source.append("again"), 0); // a later growth allocates
    EXPECT_STREQ(source.c_str(), "again");
}

TEST(StringTest, FixedCapacityIsClampedToOneAnd255)
{
    // The number is a buffer size with the terminator included, so the smallest fixed string has
    // one byte and holds only empty text.
    EXPECT_EQ(String(0).capacity(), 1);
    EXPECT_EQ(String(1000).capacity(), 255);
    EXPECT_TRUE(String(5).isFixed());
}

TEST(StringTest, FixedBufferOfTenTakesNineBytes)
{
    String s(10);
    EXPECT_EQ(s.append("123456789"), 0);
    // append() returns 1 when it refuses and 0 on success. A refused append leaves the text as it
    // was.
    EXPECT_EQ(s.append('x'), 1);
    EXPECT_EQ(s.append("x"), 1);
    EXPECT_STREQ(s.c_str(), "123456789");
    EXPECT_EQ(s.capacity(), 10);
}

TEST(StringTest, AttachRefersWithoutOwningAndRefusesEdits)
{
    // Static, because attaching stores only the pointer: the text must live at least as long as
    // the string does.
    static const char pool[] = "shared text";
    String s("own");
    s.attach(pool, true);
    EXPECT_EQ(s.c_str(), pool);
    EXPECT_EQ(s.capacity(), 0);
    EXPECT_TRUE(s.isFixed());
    EXPECT_TRUE(s.isAttached());
    EXPECT_EQ(s.append('x'), 1);
    EXPECT_EQ(s.assign("other"), 1);
    // The meaning of the result is reversed here: insertAt() and eraseChars() return 1 when they
    // changed something and 0 when they did not.
    EXPECT_EQ(s.insertAt("x", 0), 0);
    EXPECT_EQ(s.eraseChars(0, 1), 0);
    // These three calls report nothing, so a refused edit shows only in the unchanged text and
    // length.
    s.removeAt(0);
    s.padTo(3, true, ' ');
    s.stripNonAscii(2);
    EXPECT_STREQ(pool, "shared text");
    EXPECT_EQ(s.length(), 11);
}

TEST(StringTest, ClearOnAttachedTextResetsOnlyTheCursor)
{
    static const char pool[] = "ab";
    String s;
    s.attach(pool, true);
    EXPECT_EQ(s.nextCodePoint(), 'a');
    EXPECT_EQ(s.cursor(), 1);
    // Emptying would mean writing a terminator into text that the string does not own, so only the
    // read position goes back to the start.
    s.clear();
    EXPECT_EQ(s.cursor(), 0);
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.length(), 2);
}

// --- Assignment and appending ---

TEST(StringTest, AssignCopiesInPlaceOrReallocatesExactly)
{
    String s;
    EXPECT_EQ(s.assign("1234567"), 0);
    // Seven bytes and the terminator fit the first buffer, so nothing is allocated. One byte more
    // needs 9, and the new buffer has exactly that.
    EXPECT_EQ(s.capacity(), 8);
    EXPECT_EQ(s.assign("12345678"), 0);
    EXPECT_EQ(s.capacity(), 9);
    EXPECT_EQ(s.assign(static_cast<const char*>(nullptr)), 0);
    EXPECT_STREQ(s.c_str(), "");
    // With its terminator this text would need 256 bytes. It is refused as a whole, so the string
    // stays empty and does not get a cut version.
    EXPECT_EQ(s.assign(repeat('y', 255).c_str()), 1);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.assign(repeat('y', 254).c_str()), 0);
    EXPECT_EQ(s.length(), 254);
}

TEST(StringTest, AssignRefusedByFixedBufferKeepsText)
{
    String s(4);
    EXPECT_EQ(s.assign("abc"), 0);
    EXPECT_EQ(s.assign("abcd"), 1);
    EXPECT_STREQ(s.c_str(), "abc");
}

TEST(StringTest, AssignResetsCursor)
{
    String s("xy");
    s.nextCodePoint();
    s.assign("ab");
    // A cursor kept from the old text could point past the end or into the middle of a character
    // of the new one.
    EXPECT_EQ(s.cursor(), 0);
}

TEST(StringTest, AppendRespectsThe255ByteLimit)
{
    String s(repeat('a', 250).c_str());
    // 250 + 5 is one byte over the limit of 254, so no part is added; the four bytes in the next
    // append fit exactly.
    EXPECT_EQ(s.append("12345"), 1);
    EXPECT_EQ(s.length(), 250);
    EXPECT_EQ(s.append("1234"), 0);
    EXPECT_EQ(s.length(), 254);
    EXPECT_EQ(s.capacity(), 255);
    EXPECT_EQ(s.append('z'), 1);
    EXPECT_EQ(s.length(), 254);
}

TEST(StringTest, AppendGrowsExactlyButByteAppendLeavesSpareRoom)
{
    String s("abc");
    EXPECT_EQ(s.append("de"), 0);
    EXPECT_EQ(s.capacity(), 6);
    EXPECT_EQ(s.append('f'), 0);
    // The text needs only 7 bytes, but a single-byte append takes spare room so that adding byte
    // by byte does not allocate each time. Near the limit the growth stops at 255.
    EXPECT_EQ(s.capacity(), 13);
    String nearFull(repeat('a', 250).c_str());
    EXPECT_EQ(nearFull.append('b'), 0);
    EXPECT_EQ(nearFull.capacity(), 255);
    EXPECT_EQ(s.append(static_cast<const char*>(nullptr)), 0);
    EXPECT_STREQ(s.c_str(), "abcdef");
}

TEST(StringTest, AppendOfItsOwnTextSurvivesReallocation)
{
    // The buffer holds exactly 5 bytes, so doubling the text must move it to a new one. The
    // argument points into the old buffer, which must not be released before it has been read.
    String s("abcd");
    EXPECT_EQ(s.append(s.c_str()), 0);
    EXPECT_STREQ(s.c_str(), "abcdabcd");
    EXPECT_EQ(s.append(s), 0);
    EXPECT_STREQ(s.c_str(), "abcdabcdabcdabcd");
}

// --- Numbers ---

struct FixedCase
{
    int32_t value;
    int decimals;
    // The smallest total length, with sign and point included: -12.34 has 6 characters, so a width
    // of 8 adds two spaces in front.
    int width;
    char point;
    // Zeros are used only in front of a number that is not negative. The negative rows are filled
    // with spaces despite the flag, since zeros would stand before the minus sign.
    bool zeroPad;
    const char* expected;
};

class AppendFixedTest : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(AppendFixedTest, FormatsAsExpected)
{
    const FixedCase& c = GetParam();
    String s;
    EXPECT_EQ(s.appendFixed(c.value, c.decimals, c.width, c.point, c.zeroPad), 0);
    EXPECT_STREQ(s.c_str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendFixedTest,
    ::testing::Values(FixedCase{-1234, 2, 8, '.', false, "  -12.34"},
                      FixedCase{1234, 20, 0, ',', false, "0,00000000000000001234"},
                      FixedCase{1234, 10, 20, ',', true, "000000000,0000001234"},
                      FixedCase{-1234, 10, 20, ',', true, "       -0,0000001234"},
                      FixedCase{-1234, 20, 25, ',', true, "-0,00000000000000001234"},
                      FixedCase{123456, 0, 0, '.', false, "123456"},
                      FixedCase{0, 0, 0, '.', false, "0"}, FixedCase{0, 2, 0, '.', false, "0.00"},
                      FixedCase{5, 1, 5, '.', true, "000.5"},
                      FixedCase{INT32_MIN, 0, 0, '.', false, "-2147483648"},
                      FixedCase{INT32_MAX, 3, 0, '.', false, "2147483.647"},
                      // 22 or more decimals: the digits so far, no sign, no padding.
                      FixedCase{-1234, 22, 30, '.', true, ".0000000000000000001234"},
                      FixedCase{1234, 30, 0, '.', false, "00000000000000000001234"}));

TEST(StringTest, AppendUFixedTakesFullUnsignedRange)
{
    String s;
    // The value does not fit a signed 32-bit integer, where it would appear as -1.
    EXPECT_EQ(s.appendUFixed(4294967295u, 2, 0, ','), 0);
    EXPECT_STREQ(s.c_str(), "42949672,95");
}

struct HexCase
{
    uint32_t value;
    // As with the decimal numbers, this is a minimum: longer values are not cut, and 0 means no
    // padding.
    int width;
    bool zeroPad;
    const char* expected;
};

class AppendHexTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(AppendHexTest, FormatsAsExpected)
{
    const HexCase& c = GetParam();
    String s;
    EXPECT_EQ(s.appendHex(c.value, c.width, c.zeroPad), 0);
    EXPECT_STREQ(s.c_str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendHexTest,
    ::testing::Values(HexCase{0x10000, 0, false, "10000"}, HexCase{0xFFFF, 0, false, "FFFF"},
                      HexCase{16, 4, true, "0010"}, HexCase{16570902, 8, true, "00FCDA16"},
                      HexCase{0, 0, false, "0"}, HexCase{0xABC, 5, false, "  ABC"},
                      HexCase{0xFFFFFFFF, 0, false, "FFFFFFFF"}));

struct FloatCase
{
    float value;
    // Digits past this count are cut off and not rounded, so 3.999 with 2 decimals gives 3.99.
    int decimals;
    int width;
    const char* expected;
};

class AppendFloatTest : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(AppendFloatTest, TruncatesToDecimals)
{
    const FloatCase& c = GetParam();
    String s;
    EXPECT_EQ(s.appendFloat(c.value, c.decimals, c.width, '.', false), 0);
    EXPECT_STREQ(s.c_str(), c.expected);
}

// A minus sign is dropped when the cut leaves zero, as for -0.001. 1e12 is beyond a 32-bit integer
// and is held at 2147483520, the largest float below 2 to the power 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendFloatTest,
    ::testing::Values(FloatCase{-0.5f, 2, 0, "-0.50"}, FloatCase{-0.001f, 2, 0, "0.00"},
                      FloatCase{3.999f, 2, 0, "3.99"}, FloatCase{-3.25f, 1, 0, "-3.2"},
                      FloatCase{12.5f, 1, 6, "  12.5"}, FloatCase{7.9f, 0, 0, "7"},
                      FloatCase{-0.9f, 0, 0, "0"}, FloatCase{1e12f, 0, 0, "2147483520"}));

TEST(StringTest, NumberRefusedByFixedBufferKeepsPaddingAlreadyAppended)
{
    String s(4);
    // The buffer holds 3 bytes. The padding space goes in first, then the five digits do not fit
    // and are refused as a whole, so the space stays behind. A caller that gets 1 may find the
    // text changed.
    EXPECT_EQ(s.appendFixed(12345, 0, 6, '.', false), 1);
    EXPECT_STREQ(s.c_str(), " ");
    String small(3);
    // Seven zeros are wanted before the 5, but only two bytes are free, so padding stops there.
    EXPECT_EQ(small.appendFixed(5, 0, 8, '.', true), 1);
    EXPECT_STREQ(small.c_str(), "00");
}

// --- Characters ---

TEST(StringTest, DecodeUtf8AcceptsValidForms)
{
    struct Case
    {
        const char* text;
        uint32_t codePoint;
        int size;
    };
    // Each lead byte gives the length and the top bits, and each following byte adds six more: E2
    // 82 AC is 0x2000 + 0x80 + 0x2C = 0x20AC.
    const Case cases[] = {{"A", 'A', 1},
                          {"\xC3\xA9", 0xE9, 2},
                          {"\xE2\x82\xAC", 0x20AC, 3},
                          {"\xF0\x9F\x98\x80", 0x1F600, 4},
                          {"\xED\xA0\x80", 0xD800, 3}, // surrogates pass
                          {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4}};
    for (const Case& c : cases) {
        uint32_t codePoint = 0;
        const char* next = String::decodeUtf8(c.text, &codePoint);
        ASSERT_NE(next, nullptr) << c.text;
        EXPECT_EQ(next - c.text, c.size);
        EXPECT_EQ(codePoint, c.codePoint);
    }
}

TEST(StringTest, DecodeUtf8RejectsBadSequences)
{
    // Over-long forms spell a value in more bytes than it needs, so C0 80 would be a second way to
    // write 0. The terminator is rejected too, so a loop over decodeUtf8() ends there without a
    // separate test.
    const char* bad[] = {
        "",                     // terminator
        "\x80",                 // lone continuation
        "\xC0\x80",             // over-long two bytes
        "\xE0\x9F\xBF",         // over-long three bytes
        "\xF0\x8F\xBF\xBF",     // over-long four bytes
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "\xC3",                 // truncated
        "\xE2\x82x",            // wrong continuation
        "\xF8\x88\x80\x80\x80", // more than three continuation bytes
    };
    for (const char* text : bad) {
        uint32_t codePoint = 0;
        EXPECT_EQ(String::decodeUtf8(text, &codePoint), nullptr) << testing::PrintToString(text);
    }
}

TEST(StringTest, NextCodePointWalksTheTextAndStopsAtBadBytes)
{
    // The bytes are 'a', two for é, then a lone 80 that no character can start with.
    String s("a\xC3\xA9\x80z");
    EXPECT_EQ(s.nextCodePoint(), 'a');
    EXPECT_EQ(s.nextCodePoint(), 0xE9);
    EXPECT_EQ(s.cursor(), 3);
    EXPECT_EQ(s.nextCodePoint(), -1);
    // The cursor does not step over a bad byte, so further calls keep returning -1 and the 'z' is
    // not reached. The end of the text gives the same result, so -1 alone does not tell the two
    // apart.
    EXPECT_EQ(s.cursor(), 3);
    String end("x");
    end.nextCodePoint();
    EXPECT_EQ(end.nextCodePoint(), -1);
}

TEST(StringTest, LengthsAndIndexOf)
{
    String s("a\xC3\xA9\xE2\x82\xAC/");
    EXPECT_EQ(s.length(), 7);
    EXPECT_EQ(s.utf8Length(), 4);
    // The result is a byte offset: the slash is the fourth character but stands at byte 6, after 1
    // + 2 + 3 bytes.
    EXPECT_EQ(s.indexOf('/'), 6);
    EXPECT_EQ(s.indexOf('q'), -1);
    EXPECT_EQ(s.byteAt(0), 'a');
    EXPECT_EQ(s.byteAt(7), '\0');
    EXPECT_EQ(s.byteAt(-1), '\0');
}

// --- Editing ---

TEST(StringTest, RemoveAtRemovesOneByteInsideTheText)
{
    String s("abc");
    s.removeAt(1);
    EXPECT_STREQ(s.c_str(), "ac");
    // Index 2 is the terminator of "ac"; removing it would leave the text without an end.
    s.removeAt(2);
    s.removeAt(-1);
    EXPECT_STREQ(s.c_str(), "ac");
}

TEST(StringTest, InsertAtCountsCharacters)
{
    String s("a\xC3\xA9");
    // The index counts characters, so 1 means in front of é and cannot fall between its two bytes.
    // An index past the end appends, as 99 shows.
    EXPECT_EQ(s.insertAt("x", 1), 1);
    EXPECT_STREQ(s.c_str(), "ax\xC3\xA9");
    EXPECT_EQ(s.insertAt("!", 99), 1);
    EXPECT_STREQ(s.c_str(), "ax\xC3\xA9!");
    EXPECT_EQ(s.insertAt("<", 0), 1);
    EXPECT_STREQ(s.c_str(), "<ax\xC3\xA9!");
    // Six bytes of text and the terminator: insertAt() grows the buffer exactly, without spare
    // room.
    EXPECT_EQ(s.capacity(), 7);
}

TEST(StringTest, InsertAtRefusedWhenFullReturnsZero)
{
    String fixed(3);
    fixed.assign("ab");
    EXPECT_EQ(fixed.insertAt("x", 1), 0);
    EXPECT_STREQ(fixed.c_str(), "ab");
    String big(repeat('a', 254).c_str());
    EXPECT_EQ(big.insertAt("x", 0), 0);
    EXPECT_EQ(big.length(), 254);
}

TEST(StringTest, InsertAtOfItsOwnText)
{
    String s("abc");
    // The source is the buffer being edited. Its text must be taken as it was before the tail
    // moved, so "abc" goes in after the first a.
    EXPECT_EQ(s.insertAt(s.c_str(), 1), 1);
    EXPECT_STREQ(s.c_str(), "aabcbc");
}

TEST(StringTest, EraseCharsRemovesWholeCharacters)
{
    struct Case
    {
        const char* text;
        int index;
        int count;
        int result;
        const char* expected;
    };
    // The first text is written as two literals because a hex escape runs on over any hex digit,
    // and the b would become part of it.
    const Case cases[] = {
        {"a\xC3\xA9"
         "b",
         1, 1, 1, "ab"},
        {"abcdef", 2, 0, 1, "ab"},    // 0 removes to the end
        {"abcdef", 4, 10, 1, "abcd"}, // past the end removes to the end
        {"", 0, 1, 0, ""},
        {"abc", 3, 1, 0, "abc"},  // outside the text: nothing
        {"abc", -1, 1, 0, "abc"}, // outside the text: nothing
        {"abc", 99, 0, 0, "abc"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.eraseChars(c.index, c.count), c.result) << c.text << " " << c.index;
        EXPECT_STREQ(s.c_str(), c.expected);
    }
}

TEST(StringTest, SubstringCopiesCharacters)
{
    struct Case
    {
        const char* text;
        int index;
        int count;
        const char* expected;
    };
    const Case cases[] = {{"abc", 1, 0, "bc"},
                          {"a\xC3\xA9"
                           "bc",
                           1, 2,
                           "\xC3\xA9"
                           "b"},
                          {"abc", 3, 0, ""},
                          {"", 0, 0, ""},
                          {"abc", 0, 9, "abc"}};
    // The destination starts with old text, so an empty result must really clear it.
    for (const Case& c : cases) {
        String destination("old");
        String(c.text).substring(destination, c.index, c.count);
        EXPECT_STREQ(destination.c_str(), c.expected) << c.text;
    }
}

TEST(StringTest, SubstringIntoFixedDestinationKeepsWholeCharactersThatFit)
{
    // Three bytes are usable. After "ab" only one is left, too few for é, so copying stops there;
    // it neither splits the character nor goes on with the c that would fit.
    String destination(4);
    String("ab\xC3\xA9"
           "c")
        .substring(destination, 0, 0);
    EXPECT_STREQ(destination.c_str(), "ab");
    String("abcdef").substring(destination, 1, 0);
    EXPECT_STREQ(destination.c_str(), "bcd");
}

TEST(StringTest, SubstringIntoItself)
{
    String s("hello");
    // Source and destination share one buffer, so the characters must be read before the old text
    // is overwritten.
    s.substring(s, 1, 3);
    EXPECT_STREQ(s.c_str(), "ell");
}

TEST(StringTest, PadToCutsOrFillsByCharacters)
{
    String s("a\xC3\xA9"
             "b");
    // The length counts characters, so é stays whole and the result has three bytes. The second
    // argument allows cutting; without it a longer text is left alone.
    s.padTo(2, true, ' ');
    EXPECT_STREQ(s.c_str(), "a\xC3\xA9");
    String t("ab");
    t.padTo(4, false, '.');
    EXPECT_STREQ(t.c_str(), "ab..");
    String u("abcdef");
    u.padTo(2, false, '.');
    EXPECT_STREQ(u.c_str(), "abcdef");
    // A length of 0 does nothing, even with cutting allowed, and so cannot be used to empty a
    // string.
    u.padTo(0, true, '.');
    EXPECT_STREQ(u.c_str(), "abcdef");
    String fixed(4);
    fixed.assign("a");
    fixed.padTo(6, false, '-');
    // Six characters were asked for, but the fixed buffer ends the filling at three.
    EXPECT_STREQ(fixed.c_str(), "a--");
}

TEST(StringTest, StripNonAsciiAndToAscii)
{
    String s("\xC5\xBD"
             "luto abc");
    s.stripNonAscii();
    EXPECT_STREQ(s.c_str(), "luto abc");
    String t("\xC3\xA9tude");
    // The number limits the characters kept, not the ones read: é is dropped without being counted
    // and "tud" remains.
    t.stripNonAscii(3);
    EXPECT_STREQ(t.c_str(), "tud");
    String u("n\xC3\xA1zev");
    // Accented letters are dropped and not replaced by their base letter, unlike in
    // toDeviceCharset().
    u.toAscii(10);
    EXPECT_STREQ(u.c_str(), "nzev");
}

// --- Device character set ---

TEST(StringTest, ToDeviceCharsetTransliterates)
{
    String source("\xC5\xBDlu\xC5\xA5\n\xC4\x8D"); // Žluť, line feed, č
    String destination;
    source.toDeviceCharset(destination, '?');
    // Letters lose their accents and the line feed becomes a bar, so the output has one byte per
    // character.
    EXPECT_STREQ(destination.c_str(), "Zlut|c");
    // The conversion walks the source with its own cursor and leaves it at the end, so a caller in
    // the middle of reading that string loses its place.
    EXPECT_EQ(source.cursor(), source.length());
}

TEST(StringTest, ToDeviceCharsetReplacesOrDropsUnknownCharacters)
{
    String source("a\xE2\x82\xAC"
                  "b\xC2\xB0"); // a€b°
    String replaced;
    source.toDeviceCharset(replaced, '?');
    EXPECT_STREQ(replaced.c_str(), "a?b\xB0");
    String dropped;
    // A replacement of '\0' means drop the character; written out, it would end the text early.
    source.toDeviceCharset(dropped, '\0');
    EXPECT_STREQ(dropped.c_str(), "ab\xB0");
}

TEST(StringTest, ToDeviceCharsetStopsAtBadSequence)
{
    // C3 needs a following byte of its own but meets 'c', so decoding fails there. The rest of the
    // text is lost, and no replacement is written for it.
    String source("ab\xC3"
                  "cd");
    String destination;
    source.toDeviceCharset(destination, '?');
    EXPECT_STREQ(destination.c_str(), "ab");
}

TEST(StringTest, TransliterationTableEdges)
{
    struct Case
    {
        uint32_t codePoint;
        char byte;
    };
    // A result of '\0' means there is no device character. Plain ASCII such as 'A' gives it as
    // well, so callers must pass ASCII on without this lookup. The rows sit at the ends of the
    // covered ranges and at gaps inside them.
    const Case cases[] = {{0xAB, 0x7F},  {0xB0, static_cast<char>(0xB0)},
                          {0xBB, '~'},   {0xC6, 'A'},
                          {0xD0, '\0'},  {0xD7, 'x'},
                          {0xDE, ' '},   {0xDF, 'S'},
                          {0xF7, '\0'},  {0xFF, 'y'},
                          {0x100, '\0'}, {0x103, '\0'},
                          {0x104, 'A'},  {0x111, 'd'},
                          {0x142, 'l'},  {0x17E, 'z'},
                          {0x17F, '\0'}, {'A', '\0'}};
    for (const Case& c : cases) {
        EXPECT_EQ(String::deviceCharFor(c.codePoint), c.byte) << std::hex << c.codePoint;
    }
}

TEST(StringTest, CopyDeviceCharsetCountsSourceCharacters)
{
    String source("\xC3\xA1\xE2\x82\xAC"
                  "bcd"); // á€bcd
    // Room for the three characters asked for and the terminator. The count limits characters
    // read, so the buffer needs one byte more than the count.
    char buffer[4];
    source.copyDeviceCharset(buffer, '\0', 3);
    EXPECT_STREQ(buffer, "ab"); // € uses one of the three without output
    char full[8];
    source.copyDeviceCharset(full, '#', 7);
    EXPECT_STREQ(full, "a#bcd");
}

// --- C helpers ---

TEST(StringTest, StrCopyNAlwaysTerminates)
{
    char buffer[6];
    // Filled with a visible letter, so that a missing terminator would show as extra text.
    std::memset(buffer, 'z', sizeof buffer);
    // The 5 counts text bytes only. The terminator goes after them, so the buffer needs 6.
    strCopyN(buffer, "abcdefgh", 5);
    EXPECT_STREQ(buffer, "abcde");
    strCopyN(buffer, "ab", 5);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[5], '\0');
}

TEST(StringTest, StrToUpperChangesAsciiLettersOnly)
{
    // An array and not a pointer to a literal, because the text is changed in place. The two bytes
    // of é must pass through untouched, or the UTF-8 would break.
    char text[] = "ab-z\xC3\xA9!";
    EXPECT_EQ(strToUpper(text), text);
    EXPECT_STREQ(text, "AB-Z\xC3\xA9!");
}

} // namespace
