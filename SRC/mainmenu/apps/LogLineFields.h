#pragma once

#include "platform/String.h"

#include <cstdint>

// The ';'-separated fields of one telemetry log line, taken in order. The
// last field ends at the line's end; an empty line has none. Nothing is read
// past the line's end.
class LogLineFields
{
public:
    struct Field
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        int length() const { return static_cast<int>(end - begin); }
    };

    explicit LogLineFields(const String& line)
        : next_(line.isEmpty() ? nullptr : line.c_str()), end_(line.c_str() + line.length())
    {
    }

    // The next field; false when the line has no more.
    bool next(Field& field)
    {
        if (!next_)
            return false;
        field.begin = next_;
        const char* p = next_;
        while (p < end_ && *p != ';')
            ++p;
        field.end = p;
        next_ = p < end_ ? p + 1 : nullptr;
        return true;
    }
    // The next field read as a number; false when the line has no more.
    bool nextNumber(uint32_t& value)
    {
        Field field;
        if (!next(field))
            return false;
        value = number(field);
        return true;
    }
    // Skips n fields; false when the line ends first.
    bool skip(int n)
    {
        Field field;
        for (int i = 0; i < n; ++i) {
            if (!next(field))
                return false;
        }
        return true;
    }

    // The decimal digits the text starts with, modulo 2^32 (so a negative
    // value written in its unsigned form reads back as its bits).
    static uint32_t number(const char* begin, const char* end)
    {
        uint32_t value = 0;
        for (const char* p = begin; p < end && *p >= '0' && *p <= '9'; ++p)
            value = value * 10u + static_cast<uint32_t>(*p - '0');
        return value;
    }
    static uint32_t number(const Field& field) { return number(field.begin, field.end); }

    // A device id: ten characters are the low and the high 16 bits as five
    // digits each; anything else one decimal number.
    static uint32_t deviceId(const Field& field)
    {
        constexpr int HalfDigits = 5;
        if (field.length() != 2 * HalfDigits)
            return number(field);
        const uint32_t low = number(field.begin, field.begin + HalfDigits);
        const uint32_t high = number(field.begin + HalfDigits, field.end);
        return (high << 16) | (low & 0xFFFFu);
    }

private:
    const char* next_;
    const char* end_;
};
