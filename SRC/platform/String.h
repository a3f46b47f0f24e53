#pragma once

#include <cstddef>
#include <cstdint>

// The firmware's text type: a short UTF-8 text (at most 254 bytes) in a buffer
// from the C runtime allocator, or an attached text owned by someone else.
//
// Result convention: operations that add text return 0 on success and 1 when
// the text does not fit (fixed buffer, the 255-byte limit, or the allocator
// failed); the text is then unchanged. insertAt() and eraseChars() use the
// opposite sense (1 = done), see there.
//
// Positions named "character index" count UTF-8 characters (a byte starts a
// character unless it is 0x80..0xBF); "byte position" counts bytes.
// Packed like the firmware's records that embed it: 12 bytes, byte-aligned.
#pragma pack(push, 1)
class String
{
public:
    static constexpr int MaxCapacity = 255; // bytes, terminator included
    static constexpr int MaxLength = MaxCapacity - 1;
    static constexpr int DefaultCapacity = 8;

    enum Flag : uint8_t
    {
        FlagFixed = 0x01, // the buffer is never reallocated
    };

    // Empty text in an owned 8-byte buffer, not fixed.
    String();
    // Copy of the text (at most its first 254 bytes) in a buffer of exactly
    // length + 1 bytes; null gives the same as String().
    String(const char* text);
    // Copy in a buffer of exactly length + 1 bytes, not fixed.
    String(const String& other);
    // Takes over the other's buffer and flags; the other is left without a
    // buffer (empty, capacity 0). Never allocates.
    String(String&& other) noexcept;
    // Fixed owned buffer of the given capacity (clamped to 1..255) holding the
    // empty text; it never grows.
    explicit String(int capacity);
    ~String();

    // Same as assign(); returns *this whatever the result.
    String& operator=(const String& other);
    String& operator=(const char* text);
    // Frees the own buffer and takes over the other's buffer and flags.
    String& operator=(String&& other) noexcept;

    // --- Access ---
    // The text; never null ("" when there is no buffer).
    const char* c_str() const { return text_ ? text_ : ""; }
    uint8_t length() const { return length_; }
    bool isEmpty() const { return length_ == 0; }
    // Size of the owned buffer, terminator included; 0 = not owned.
    uint8_t capacity() const { return capacity_; }
    bool isFixed() const { return (flags_ & FlagFixed) != 0; }
    // Refers to an external text (see attach()).
    bool isAttached() const { return capacity_ == 0 && text_ != nullptr; }
    // Byte position of the next character for nextCodePoint().
    uint8_t cursor() const { return cursor_; }
    // Byte at a position; 0 outside the text.
    char byteAt(int bytePosition) const;

    // --- Ownership ---
    // Refers to an external zero-terminated text (at most 254 bytes are used)
    // without owning it. With freeOld set an owned buffer is freed first.
    // Afterwards capacity is 0, the fixed flag is set and the cursor 0; every
    // operation that needs room is refused, clear() leaves the text alone.
    void attach(const char* text, bool freeOld);

    // --- Assignment and appending (0 = done, 1 = does not fit) ---
    // Null empties the text and returns 0. Copies in place when the text is
    // shorter than the capacity, else reallocates to exactly length + 1.
    int assign(const char* text);
    int assign(const String& other);
    // Appends a text; reallocates to exactly the combined size when needed.
    // A null text does nothing (0).
    int append(const char* text);
    int append(const String& other);
    // Appends one byte; the only growth with spare room (length + 8, at most
    // 255 bytes).
    int append(char byte);
    // Resets the cursor; empties an owned text (an attached text is kept).
    void clear();

    // --- Numbers (appended; result of the last append) ---
    // Width is capped at 21 and counts every character; missing characters are
    // appended first as '0' (zeroPad) or ' '. A refused padding append ends
    // the operation with 1 (padding already appended stays).
    //
    // Upper-case hexadecimal without prefix or leading zeros ("FFFF").
    int appendHex(uint32_t value, int width = 0, bool zeroPad = false);
    // Fixed point: the last `decimals` digits become the fraction, the integer
    // part has at least one digit; `point` stands between them when
    // decimals > 0. A negative value gets '-' and turns zero padding off.
    // At most 23 digits: with 22 or more decimals the digits produced by then
    // are appended without sign or padding.
    int appendFixed(int32_t value, int decimals, int width = 0, char point = '.',
                    bool zeroPad = false);
    int appendUFixed(uint32_t value, int decimals, int width = 0, char point = '.',
                     bool zeroPad = false);
    // Float, truncated (not rounded) to `decimals` fraction digits; "-" for a
    // value between -1 and 0 only when its magnitude exceeds one unit of the
    // last decimal. The integer part takes width - decimals - 1 characters.
    int appendFloat(float value, int decimals, int width = 0, char point = '.',
                    bool zeroPad = false);

    // --- Characters ---
    // Decodes one UTF-8 character at p into *codePoint and returns the pointer
    // behind it; null for the terminator, a stray continuation byte, a
    // truncated sequence, a lead byte announcing more than three continuation
    // bytes, a value above U+10FFFF or an over-long form. Surrogates pass.
    static const char* decodeUtf8(const char* p, uint32_t* codePoint);
    // Decodes the character at the cursor and moves the cursor behind it;
    // -1 at the end of the text or on a bad sequence (the cursor stays).
    int32_t nextCodePoint();
    // Number of characters.
    uint16_t utf8Length() const;
    // Byte position of the first occurrence of the byte, -1 when absent.
    int indexOf(char byte) const;

    // --- Editing ---
    // Removes one byte; positions outside the text do nothing.
    void removeAt(int bytePosition);
    // Inserts a text before the character with that index (at or past the end
    // appends). Returns 1 when done, 0 when refused (does not fit).
    int insertAt(const char* text, int charIndex);
    // Removes `count` characters from the character index; a count of 0 or
    // one running past the end removes to the end. Returns 1 when characters
    // were removed; 0 (nothing changed) for an empty text or an index outside
    // the text.
    int eraseChars(int charIndex, int count);
    // Clears the destination and appends to it byte by byte the characters
    // from the index on: `count` of them, or to the end for 0. A fixed
    // destination keeps what fits.
    void substring(String& destination, int charIndex, int count) const;
    // Makes the text `count` characters long: with `cut` a longer text is cut
    // behind the count-th character (kept whole); a shorter one gets fill
    // bytes appended (a fixed full buffer drops them). 0 leaves the text.
    void padTo(int count, bool cut, char fill);
    // Removes every byte of 0x80 and above in place.
    void stripNonAscii();
    // Same, then cuts the result to at most `maximum` bytes.
    void stripNonAscii(int maximum);
    void toAscii(int maximum);

    // --- Device character set ---
    // Converts this text from the start (the cursor advances with it) into the
    // firmware's 8-bit set, appending one byte per character to the
    // destination: ASCII as is except line feed -> '|', table characters as
    // their transliteration, others as `replacement` (dropped when 0). Stops
    // at the first bad UTF-8 sequence.
    void toDeviceCharset(String& destination, char replacement);
    // The same into a caller's buffer of maximum + 1 bytes, for at most
    // `maximum` source characters, then a terminator.
    void copyDeviceCharset(char* buffer, char replacement, int maximum);
    // Transliteration of one code point; 0 when it is not in the table.
    static char deviceCharFor(uint32_t codePoint);

private:
    void allocateEmpty(int capacity);
    // Owned copy of at most the first 254 bytes of the text.
    void initCopy(const char* text, size_t length);
    int appendNumber(uint32_t magnitude, bool negative, unsigned base, int decimals, int width,
                     char point, bool zeroPad);
    // Next character at the cursor in the device set; *end at the end of the
    // text or a bad sequence.
    char nextDeviceChar(char replacement, bool* end);
    // Reallocates an owned (or missing) buffer to `size` bytes; 1 on failure.
    int reallocate(int size);
    // Makes room for `needed` bytes of text plus terminator: refused when
    // fixed or above the limit, else reallocates to exactly that size.
    int reserveExact(int needed);
    // Byte position of character `charIndex`, or the length past the end.
    int bytePositionOf(int charIndex) const;
    // Cuts an owned text to `newLength` bytes.
    void truncate(int newLength);
    // Appends `count` padding bytes one at a time; 1 when one was refused.
    int appendPadding(int count, char fill);
    // Decodes at the cursor without moving it; null on end or bad sequence.
    const char* peekCodePoint(uint32_t* codePoint) const;
    void release();

    char* text_ = nullptr;
    uint8_t length_ = 0;
    uint8_t capacity_ = 0;
    uint8_t flags_ = 0;
    uint8_t cursor_ = 0;
};
#pragma pack(pop)
static_assert(sizeof(String) == 12);

// Copies at most n bytes and always writes a terminator at destination[n];
// the destination must hold n + 1 bytes. Returns the destination.
char* strCopyN(char* destination, const char* source, size_t n);
// Upper-cases the ASCII letters in place and returns the text.
char* strToUpper(char* text);
