/*
 * Keeps short UTF-8 text either in an owned heap buffer or as a reference to outside text, and
 * edits, formats and converts it. A capacity of 0 marks text that is not owned: it is neither
 * freed nor written. Growth goes through reallocate, which fixed strings never reach, and the text
 * operations keep length and terminator in step. Positions are bytes in some methods and
 * characters in others, with bytePositionOf translating. Reading by code point moves a shared
 * cursor, on which the conversion to the device's one-byte characters is built.
 */
#include "platform/String.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int MaxWidth = 21;
// Characters of digits and point the number formatter produces at most.
constexpr int MaxNumberChars = 23;
// With nine decimals the scaled fraction stays at or below 1,000,000,000, which fits the uint32_t
// it is cast to.
constexpr int FloatMaxDecimals = 9;

bool isContinuation(unsigned char byte)
{
    // Character counting rests on this test: a byte outside this range starts a character.
    return byte >= 0x80 && byte <= 0xBF;
}

int clampWidth(int width)
{
    return width > MaxWidth ? MaxWidth : width;
}

// Digits of a number, built from the right.
class NumberText
{
public:
    const char* text() const { return buffer_ + start_; }
    int size() const { return End - start_; }
    void prepend(char c) { buffer_[--start_] = c; }

private:
    // Index of the terminator, which prepend never overwrites: the 23 limited characters and a
    // sign take at most 24 of the 25 places before it.
    static constexpr int End = MaxNumberChars + 2;
    char buffer_[End + 1] = {};
    int start_ = End;
};

// Maps one code point above ASCII to the single byte that stands for it on the device.
struct Transliteration
{
    uint16_t codePoint;
    char byte;
};

// Sorted by code point for the binary search.
constexpr Transliteration transliterations[] = {
    {0x00AB, 0x7F}, {0x00B0, static_cast<char>(0xB0)},
    {0x00B1, '+'},  {0x00BB, '~'},
    {0x00C0, 'A'},  {0x00C1, 'A'},
    {0x00C2, 'A'},  {0x00C3, 'A'},
    {0x00C4, 'A'},  {0x00C5, 'A'},
    {0x00C6, 'A'},  {0x00C7, 'C'},
    {0x00C8, 'E'},  {0x00C9, 'E'},
    {0x00CA, 'E'},  {0x00CB, 'E'},
    {0x00CC, 'I'},  {0x00CD, 'I'},
    {0x00CE, 'I'},  {0x00CF, 'I'},
    {0x00D1, 'N'},  {0x00D2, 'O'},
    {0x00D3, 'O'},  {0x00D4, 'O'},
    {0x00D5, 'O'},  {0x00D6, 'O'},
    {0x00D7, 'x'},  {0x00D8, 'o'},
    {0x00D9, 'U'},  {0x00DA, 'U'},
    {0x00DB, 'U'},  {0x00DC, 'U'},
    {0x00DD, 'Y'},  {0x00DE, ' '},
    {0x00DF, 'S'},  {0x00E0, 'a'},
    {0x00E1, 'a'},  {0x00E2, 'a'},
    {0x00E3, 'a'},  {0x00E4, 'a'},
    {0x00E5, 'a'},  {0x00E6, 'a'},
    {0x00E7, 'c'},  {0x00E8, 'e'},
    {0x00E9, 'e'},  {0x00EA, 'e'},
    {0x00EB, 'e'},  {0x00EC, 'i'},
    {0x00ED, 'i'},  {0x00EE, 'i'},
    {0x00EF, 'i'},  {0x00F0, ' '},
    {0x00F1, 'n'},  {0x00F2, 'o'},
    {0x00F3, 'o'},  {0x00F4, 'o'},
    {0x00F5, 'o'},  {0x00F6, 'o'},
    {0x00F8, 'o'},  {0x00F9, 'u'},
    {0x00FA, 'u'},  {0x00FB, 'u'},
    {0x00FC, 'u'},  {0x00FD, 'y'},
    {0x00FE, ' '},  {0x00FF, 'y'},
    {0x0104, 'A'},  {0x0105, 'a'},
    {0x0106, 'C'},  {0x0107, 'c'},
    {0x010C, 'C'},  {0x010D, 'c'},
    {0x010E, 'D'},  {0x010F, 'd'},
    {0x0110, 'D'},  {0x0111, 'd'},
    {0x0118, 'E'},  {0x0119, 'e'},
    {0x011A, 'E'},  {0x011B, 'e'},
    {0x0139, 'L'},  {0x013D, 'L'},
    {0x013E, 'l'},  {0x0141, 'L'},
    {0x0142, 'l'},  {0x0143, 'N'},
    {0x0144, 'n'},  {0x0147, 'N'},
    {0x0148, 'n'},  {0x0150, 'O'},
    {0x0151, 'o'},  {0x0154, 'R'},
    {0x0155, 'r'},  {0x0158, 'R'},
    {0x0159, 'r'},  {0x015A, 'S'},
    {0x015B, 's'},  {0x015E, 'S'},
    {0x015F, 's'},  {0x0160, 'S'},
    {0x0161, 's'},  {0x0162, 'T'},
    {0x0163, 't'},  {0x0164, 'T'},
    {0x0165, 't'},  {0x016E, 'U'},
    {0x016F, 'u'},  {0x0170, 'U'},
    {0x0171, 'u'},  {0x0179, 'Z'},
    {0x017A, 'z'},  {0x017B, 'Z'},
    {0x017C, 'z'},  {0x017D, 'Z'},
    {0x017E, 'z'},
};

constexpr bool isSortedByCodePoint()
{
    for (size_t i = 1; i < std::size(transliterations); ++i) {
        // Using >= also rejects duplicates, so each code point has at most one entry.
        if (transliterations[i - 1].codePoint >= transliterations[i].codePoint) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(transliterations) == 115);
static_assert(isSortedByCodePoint());

// Digits of an unsigned magnitude in the given base with `decimals` fraction
// digits, then the sign. Returns false when the 23-character limit cut the
// number short (the caller then appends it without sign or padding).
bool formatNumber(NumberText& out, uint32_t magnitude, unsigned base, int decimals, char point,
                  bool negative)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    int produced = 0;
    for (;;) {
        // A 32-bit value has at most ten decimal digits, so only a large decimals count gets here:
        // 22 decimals and the point already fill the 23 places.
        if (out.size() >= MaxNumberChars) {
            return false;
        }
        out.prepend(digits[magnitude % base]);
        magnitude /= base;
        ++produced;
        if (decimals > 0 && produced == decimals) {
            if (out.size() >= MaxNumberChars) {
                return false;
            }
            out.prepend(point);
        }
        // Requires one digit more than the decimals, which supplies the leading zeros: 5 with 2
        // decimals gives "0.05", and 0 without decimals gives "0".
        if (magnitude == 0 && produced > decimals) {
            break;
        }
    }
    if (negative) {
        out.prepend('-');
    }
    return true;
}

} // namespace

String::String()
{
    allocateEmpty(DefaultCapacity);
}

String::String(const char* text)
{
    if (text) {
        initCopy(text, std::strlen(text));
    } else {
        allocateEmpty(DefaultCapacity);
    }
}

String::String(const String& other)
{
    // Copies the text only; a copy of an attached or fixed string gets its own buffer and takes
    // over neither flags nor cursor.
    initCopy(other.c_str(), other.length_);
}

void String::allocateEmpty(int capacity)
{
    text_ = static_cast<char*>(std::malloc(capacity));
    // The capacity is set only once there is a block, so a failed allocation is never taken for an
    // owned buffer.
    if (text_) {
        text_[0] = '\0';
        capacity_ = static_cast<uint8_t>(capacity);
    }
}

void String::initCopy(const char* text, size_t length)
{
    // Longer text is cut here, whereas assign refuses it.
    if (length > MaxLength) {
        length = MaxLength;
    }
    text_ = static_cast<char*>(std::malloc(length + 1));
    if (text_) {
        std::memcpy(text_, text, length);
        text_[length] = '\0';
        length_ = static_cast<uint8_t>(length);
        capacity_ = static_cast<uint8_t>(length + 1);
    }
}

String::String(String&& other) noexcept
    : text_(other.text_), length_(other.length_), capacity_(other.capacity_), flags_(other.flags_),
      cursor_(other.cursor_)
{
    // Ownership has moved, so the source gets capacity 0 and its destructor frees nothing.
    other.text_ = nullptr;
    other.length_ = other.capacity_ = other.flags_ = other.cursor_ = 0;
}

String::String(int capacity)
{
    // Keeps at least the terminator's byte and at most what capacity_ can record.
    if (capacity < 1) {
        capacity = 1;
    } else if (capacity > MaxCapacity) {
        capacity = MaxCapacity;
    }
    // Makes reserveExact and append refuse to grow the buffer beyond this capacity.
    flags_ = FlagFixed;
    allocateEmpty(capacity);
}

String::~String()
{
    release();
}

void String::release()
{
    // Attached text has capacity 0 and belongs to someone else. Length and flags stay as they are,
    // so a caller that goes on using the object must set them.
    if (capacity_ != 0) {
        std::free(text_);
    }
    text_ = nullptr;
    capacity_ = 0;
}

String& String::operator=(const String& other)
{
    assign(other);
    return *this;
}

String& String::operator=(const char* text)
{
    assign(text);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // Releasing first on a self-move would free the text about to be taken over.
    if (this != &other) {
        release();
        text_ = other.text_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        flags_ = other.flags_;
        cursor_ = other.cursor_;
        other.text_ = nullptr;
        other.length_ = other.capacity_ = other.flags_ = other.cursor_ = 0;
    }
    return *this;
}

char String::byteAt(int bytePosition) const
{
    return bytePosition >= 0 && bytePosition < length_ ? text_[bytePosition] : '\0';
}

// Refers to the caller's text without copying it, so that text must outlive the use of this
// string. The const_cast is tolerable because the editing methods check for capacity 0 or fail in
// reserveExact before they write.
void String::attach(const char* text, bool freeOld)
{
    if (freeOld) {
        release();
    }
    const size_t length = text ? std::strlen(text) : 0;
    text_ = const_cast<char*>(text);
    length_ = static_cast<uint8_t>(length > MaxLength ? MaxLength : length);
    capacity_ = 0;
    flags_ |= FlagFixed;
    cursor_ = 0;
}

int String::reallocate(int size)
{
    // Unowned text must not be passed to realloc, so that case starts a new block. When realloc
    // fails the old block is still valid and the string stays unchanged.
    char* buffer = static_cast<char*>(std::realloc(capacity_ != 0 ? text_ : nullptr, size));
    if (!buffer) {
        return 1;
    }
    // A new block has undefined content and must become an empty string first.
    if (capacity_ == 0) {
        buffer[0] = '\0';
        length_ = 0;
    }
    text_ = buffer;
    capacity_ = static_cast<uint8_t>(size);
    return 0;
}

int String::reserveExact(int needed)
{
    // The capacity includes the terminator: 10 bytes of text need a capacity of 11.
    if (needed + 1 <= capacity_) {
        return 0;
    }
    // Refusing here leaves the text untouched, so callers can report failure without undoing
    // anything.
    if (isFixed() || needed + 1 > MaxCapacity) {
        return 1;
    }
    return reallocate(needed + 1);
}

int String::assign(const char* text)
{
    cursor_ = 0;
    if (!text) {
        if (capacity_ != 0) {
            text_[0] = '\0';
            length_ = 0;
        }
        return 0;
    }
    const size_t length = std::strlen(text);
    // Text that does not fit is refused whole, and the old content stays.
    if (length > MaxLength || reserveExact(static_cast<int>(length)) != 0) {
        return 1;
    }
    // The source may be a tail of this same string. Such a tail always fits the present buffer, so
    // reserveExact does not move it, and memmove copes with the overlap.
    std::memmove(text_, text, length + 1);
    length_ = static_cast<uint8_t>(length);
    return 0;
}

int String::assign(const String& other)
{
    return assign(other.c_str());
}

int String::append(const char* text)
{
    if (!text) {
        return 0;
    }
    const size_t added = std::strlen(text);
    // Also keeps the copy below within its array.
    if (added > MaxLength) {
        return 1;
    }
    // The text may lie inside this buffer, which a reallocation moves.
    char copy[MaxCapacity];
    std::memcpy(copy, text, added + 1);
    if (reserveExact(length_ + static_cast<int>(added)) != 0) {
        return 1;
    }
    std::memcpy(text_ + length_, copy, added + 1);
    length_ = static_cast<uint8_t>(length_ + added);
    return 0;
}

int String::append(const String& other)
{
    return append(other.c_str());
}

int String::append(char byte)
{
    // A stored zero byte would end the C string before length_ does, so it is ignored and counts
    // as success.
    if (byte == '\0') {
        return 0;
    }
    if (length_ + 1 >= capacity_) {
        if (isFixed() || length_ >= MaxLength) {
            return 1;
        }
        // Grows by a step instead of a single byte, so that appending one byte at a time does not
        // reallocate on each call.
        const int grown = length_ + DefaultCapacity;
        if (reallocate(grown > MaxCapacity ? MaxCapacity : grown) != 0) {
            return 1;
        }
    }
    text_[length_++] = byte;
    text_[length_] = '\0';
    return 0;
}

void String::clear()
{
    cursor_ = 0;
    if (capacity_ != 0) {
        text_[0] = '\0';
        length_ = 0;
    }
}

int String::appendPadding(int count, char fill)
{
    // A negative count, from a number wider than its field, adds nothing.
    for (int i = 0; i < count; ++i) {
        if (append(fill) != 0) {
            return 1;
        }
    }
    return 0;
}

int String::appendNumber(uint32_t magnitude, bool negative, unsigned base, int decimals, int width,
                         char point, bool zeroPad)
{
    NumberText number;
    if (!formatNumber(number, magnitude, base, decimals, point, negative)) {
        return append(number.text());
    }
    // The sign counts towards the width: -5 in width 4 gets two fill characters. Widths above 21
    // count as 21.
    const int missing = clampWidth(width) - number.size();
    // Negative numbers are filled with spaces even when zeros are asked for, since zeros would
    // land before the sign, as in "00-5".
    if (appendPadding(missing, zeroPad && !negative ? '0' : ' ') != 0) {
        return 1;
    }
    return append(number.text());
}

int String::appendHex(uint32_t value, int width, bool zeroPad)
{
    // With no decimals the point is never used; 255 in width 4 with zeros gives "00FF".
    return appendNumber(value, false, 16, 0, width, '.', zeroPad);
}

int String::appendFixed(int32_t value, int decimals, int width, char point, bool zeroPad)
{
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest int32_t, whose magnitude 2147483648 has no
    // positive int32_t. A value of -125 with 2 decimals ends up as "-1.25".
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : value;
    return appendNumber(magnitude, negative, 10, decimals, width, point, zeroPad);
}

int String::appendUFixed(uint32_t value, int decimals, int width, char point, bool zeroPad)
{
    return appendNumber(value, false, 10, decimals, width, point, zeroPad);
}

int String::appendFloat(float value, int decimals, int width, char point, bool zeroPad)
{
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > FloatMaxDecimals) {
        decimals = FloatMaxDecimals;
    }
    // Out-of-range values saturate rather than overflow the conversion.
    constexpr float Largest = 2147483520.0f; // the largest float below 2^31
    // Only NaN differs from itself; it is shown as 0.
    if (!(value == value)) {
        value = 0.0f;
    } else if (value > Largest) {
        value = Largest;
    } else if (value < -Largest) {
        value = -Largest;
    }
    // The cast cuts towards zero, so -2.75 splits into -2 and, once the sign is dropped, 0.75.
    const int32_t integer = static_cast<int32_t>(value);
    float fraction = value - static_cast<float>(integer);
    if (fraction < 0) {
        fraction = -fraction;
    }
    float scale = 1.0f;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10.0f;
    }
    // An integer part of 0 has no sign of its own, so it is written here: -0.25 with 2 decimals
    // becomes "-", "0", "." and "25".
    if (integer == 0 && value < 0 && decimals > 0 && fraction > 1.0f / scale) {
        if (append('-') != 0) {
            return 1;
        }
    }
    // The decimals and the point come out of the total width: 12.5 in width 7 with 2 decimals
    // leaves 4 for the integer, giving "  12.50".
    const int integerWidth = width - decimals - 1;
    int result = appendFixed(integer, 0, integerWidth > 0 ? integerWidth : 0, point, zeroPad);
    if (decimals > 0) {
        result = append(point);
        if (result == 0) {
            // The fraction is cut, not rounded, and zero-filled to its full digit count: 3.0625
            // with 3 decimals scales to 62.5, is written as "062" and reads "3.062".
            result =
                appendUFixed(static_cast<uint32_t>(fraction * scale), 0, decimals, point, true);
        }
    }
    return result;
}

// Decodes one character and returns the position behind it, or null at the terminator and for a
// malformed sequence; the code point is set only on success.
const char* String::decodeUtf8(const char* p, uint32_t* codePoint)
{
    const auto lead = static_cast<unsigned char>(*p);
    if (lead == 0 || isContinuation(lead)) {
        return nullptr;
    }
    if (lead < 0x80) {
        *codePoint = lead;
        return p + 1;
    }
    int continuations = 0;
    uint32_t value = 0;
    // Continuation bytes were turned away above, so the lead is at least 0xC0 here; its top bits
    // give the sequence length.
    if (lead < 0xE0) {
        continuations = 1;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        continuations = 2;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        continuations = 3;
        value = lead & 0x07;
    } else {
        return nullptr;
    }
    for (int i = 1; i <= continuations; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        // The terminator is no continuation byte either, so a sequence cut off by the text end
        // stops here without reading past it.
        if (!isContinuation(byte)) {
            return nullptr;
        }
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
        value = (value << 6) | (byte & 0x3F);
    }
    static constexpr uint32_t longestShorterForm[] = {0, 0x7F, 0x7FF, 0xFFFF};
    // A value that a shorter sequence could hold is refused: C0 AF decodes to 0x2F, which one byte
    // can express.
    if (value <= longestShorterForm[continuations] || value > 0x10FFFF) {
        return nullptr;
    }
    *codePoint = value;
    return p + 1 + continuations;
}

const char* String::peekCodePoint(uint32_t* codePoint) const
{
    if (cursor_ >= length_) {
        return nullptr;
    }
    const char* next = decodeUtf8(text_ + cursor_, codePoint);
    // An attached text may run on behind the 254 bytes we use.
    if (next && next - text_ > length_) {
        return nullptr;
    }
    return next;
}

int32_t String::nextCodePoint()
{
    uint32_t codePoint = 0;
    const char* next = peekCodePoint(&codePoint);
    // End of text and a malformed sequence both give -1. The cursor stays put, so further calls on
    // the unchanged text give -1 again.
    if (!next) {
        return -1;
    }
    cursor_ = static_cast<uint8_t>(next - text_);
    return static_cast<int32_t>(codePoint);
}

uint16_t String::utf8Length() const
{
    uint16_t count = 0;
    for (int i = 0; i < length_; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text_[i]))) {
            ++count;
        }
    }
    return count;
}

int String::indexOf(char byte) const
{
    for (int i = 0; i < length_; ++i) {
        if (text_[i] == byte) {
            return i;
        }
    }
    return -1;
}

// Turns a character index into the byte offset of its first byte: in "aéb" index 2 gives 3, as é
// takes two bytes. An index at or past the end gives length_, which callers use as the end
// position.
int String::bytePositionOf(int charIndex) const
{
    int seen = 0;
    for (int i = 0; i < length_; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text_[i]))) {
            if (seen == charIndex) {
                return i;
            }
            ++seen;
        }
    }
    return length_;
}

void String::truncate(int newLength)
{
    // Counts bytes, so callers must pass a character boundary to keep the UTF-8 whole; a length
    // that is not shorter changes nothing.
    if (capacity_ != 0 && newLength >= 0 && newLength < length_) {
        length_ = static_cast<uint8_t>(newLength);
        text_[length_] = '\0';
    }
}

void String::removeAt(int bytePosition)
{
    if (capacity_ == 0 || bytePosition < 0 || bytePosition >= length_) {
        return;
    }
    // The count includes the terminator, which moves down with the tail.
    std::memmove(text_ + bytePosition, text_ + bytePosition + 1, length_ - bytePosition);
    --length_;
}

int String::insertAt(const char* text, int charIndex)
{
    // The result runs opposite to append: 1 means no failure, which includes a null text, and 0
    // means there was no room.
    if (!text) {
        return 1;
    }
    const size_t added = std::strlen(text);
    if (length_ + added > MaxLength) {
        return 0;
    }
    // The text may lie inside this buffer, which the shift and a reallocation
    // would overwrite.
    char copy[MaxCapacity];
    std::memcpy(copy, text, added);
    if (reserveExact(length_ + static_cast<int>(added)) != 0) {
        return 0;
    }
    // Looked up after the reallocation but before length_ changes; a negative index inserts at the
    // front, one past the end appends.
    const int position = bytePositionOf(charIndex < 0 ? 0 : charIndex);
    // One byte more than the tail, so that the terminator moves too.
    std::memmove(text_ + position + added, text_ + position, length_ - position + 1);
    std::memcpy(text_ + position, copy, added);
    length_ = static_cast<uint8_t>(length_ + added);
    return 1;
}

int String::eraseChars(int charIndex, int count)
{
    if (capacity_ == 0 || length_ == 0 || charIndex < 0 || charIndex >= utf8Length()) {
        return 0;
    }
    const int start = bytePositionOf(charIndex);
    // A count of 0 or less, or above MaxLength, erases to the end; the upper bound also keeps the
    // sum with charIndex small.
    const int end = count > 0 && count <= MaxLength ? bytePositionOf(charIndex + count) : length_;
    std::memmove(text_ + start, text_ + end, length_ - end + 1);
    length_ = static_cast<uint8_t>(length_ - (end - start));
    return 1;
}

void String::substring(String& destination, int charIndex, int count) const
{
    // Clearing the destination would wipe the source when both are the same string, so a copy is
    // read instead.
    if (&destination == this) {
        const String source(*this);
        source.substring(destination, charIndex, count);
        return;
    }
    destination.clear();
    if (length_ == 0 || charIndex < 0 || charIndex >= utf8Length()) {
        return;
    }
    int characters = 0;
    int characterStart = destination.length_;
    for (int i = bytePositionOf(charIndex); i < length_; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text_[i]))) {
            // Tested only at the start of a character, so the last one wanted keeps all its bytes.
            // A count of 0 or less takes the rest of the text.
            if (count > 0 && characters == count) {
                return;
            }
            ++characters;
            // Remembers where this character begins in the destination, the point to fall back to
            // if its later bytes do not fit.
            characterStart = destination.length_;
        }
        if (destination.append(text_[i]) != 0) {
            // Keep only whole characters.
            destination.truncate(characterStart);
            return;
        }
    }
}

void String::padTo(int count, bool cut, char fill)
{
    if (count <= 0) {
        return;
    }
    const int characters = utf8Length();
    // The count is in characters, so the cut goes through bytePositionOf. Without `cut`, longer
    // text stays as it is.
    if (cut && characters > count) {
        truncate(bytePositionOf(count));
    } else if (characters < count) {
        appendPadding(count - characters, fill);
    }
}

void String::stripNonAscii()
{
    if (capacity_ == 0) {
        return;
    }
    int kept = 0;
    for (int i = 0; i < length_; ++i) {
        // The bytes of a multi-byte character are all 0x80 or above, so it disappears whole. kept
        // never passes i, which makes compacting in place possible.
        if (static_cast<unsigned char>(text_[i]) < 0x80) {
            text_[kept++] = text_[i];
        }
    }
    length_ = static_cast<uint8_t>(kept);
    text_[length_] = '\0';
}

void String::stripNonAscii(int maximum)
{
    stripNonAscii();
    // The limit applies after stripping, when each character is one byte: "aéb" with maximum 2
    // gives "ab".
    truncate(maximum < 0 ? 0 : maximum);
}

void String::toAscii(int maximum)
{
    stripNonAscii(maximum);
}

// Binary search of the sorted table; '\0' means there is no entry.
char String::deviceCharFor(uint32_t codePoint)
{
    int low = 0;
    int high = static_cast<int>(std::size(transliterations)) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const uint32_t found = transliterations[middle].codePoint;
        if (found == codePoint) {
            return transliterations[middle].byte;
        }
        if (codePoint < found) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return '\0';
}

char String::nextDeviceChar(char replacement, bool* end)
{
    const int32_t codePoint = nextCodePoint();
    *end = codePoint < 0;
    if (*end) {
        return '\0';
    }
    if (codePoint < 0x80) {
        // ASCII passes unchanged except for the newline, which becomes '|'.
        return codePoint == '\n' ? '|' : static_cast<char>(codePoint);
    }
    const char mapped = deviceCharFor(static_cast<uint32_t>(codePoint));
    // With '\0' as the replacement, the callers leave out characters that have no entry.
    return mapped != '\0' ? mapped : replacement;
}

void String::toDeviceCharset(String& destination, char replacement)
{
    // Appending to the string being read would keep moving its end, so a copy is read and its
    // final cursor taken over.
    if (&destination == this) {
        String source(*this);
        source.toDeviceCharset(destination, replacement);
        cursor_ = source.cursor_;
        return;
    }
    cursor_ = 0;
    bool end = false;
    for (;;) {
        const char byte = nextDeviceChar(replacement, &end);
        // Malformed UTF-8 also counts as the end, so what follows it is not converted.
        if (end) {
            return;
        }
        if (byte != '\0') {
            destination.append(byte);
        }
    }
}

void String::copyDeviceCharset(char* buffer, char replacement, int maximum)
{
    cursor_ = 0;
    int written = 0;
    bool end = false;
    // The maximum limits characters read, including those left out, so the buffer needs at most
    // maximum + 1 bytes.
    for (int i = 0; i < maximum; ++i) {
        const char byte = nextDeviceChar(replacement, &end);
        if (end) {
            break;
        }
        if (byte != '\0') {
            buffer[written++] = byte;
        }
    }
    buffer[written] = '\0';
}

char* strCopyN(char* destination, const char* source, size_t n)
{
    size_t i = 0;
    if (source) {
        for (; i < n && source[i] != '\0'; ++i) {
            destination[i] = source[i];
        }
    }
    destination[i] = '\0';
    // The destination needs n + 1 bytes. Copying "ab" with n = 5 puts zeros at index 2 and 5 and
    // leaves those between untouched; a null source gives an empty string.
    destination[n] = '\0';
    return destination;
}

char* strToUpper(char* text)
{
    for (char* p = text; *p != '\0'; ++p) {
        // Changes ASCII letters in place; bytes of multi-byte UTF-8 characters lie outside this
        // range and stay as they are.
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
    return text;
}
