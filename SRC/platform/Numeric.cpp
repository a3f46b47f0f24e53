/*
 * Limits, maps and interpolates numbers, and provides table-based trigonometry, random numbers and
 * hexadecimal parsing. Angles are folded into 0..359 and looked up in one sine table built on
 * first use; cosine is the same lookup shifted by 90 degrees, and rotation divides the table's
 * scale out again. The random state is shared by all callers, so a seeded sequence repeats only if
 * nothing else draws in between.
 */
#include "platform/Numeric.h"

#include <array>
#include <cmath>

namespace {

constexpr int32_t SineScale = 4000;
constexpr int MaxFineDecimals = 5;

const std::array<int16_t, 360>& sineTable()
{
    // Rounding matters here: sin(30 degrees) comes out just below 0.5 in floating point, and
    // truncation would store 1999 instead of 2000.
    static const std::array<int16_t, 360> table = [] {
        std::array<int16_t, 360> entries{};
        for (int degree = 0; degree < 360; ++degree)
            entries[degree] =
                static_cast<int16_t>(std::lround(SineScale * std::sin(degree * M_PI / 180.0)));
        return entries;
    }();
    return table;
}

int tableIndex(int64_t degrees)
{
    // % keeps the dividend's sign, so a full turn is added before the second %: -90 becomes 270,
    // and 450 becomes 90.
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

uint32_t randomState = 0;

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int32_t constrainInt(int32_t x, int32_t low, int32_t high)
{
    if (x < low)
        return low;
    if (x > high)
        return high;
    return x;
}

int16_t constrainShort(int16_t x, int16_t low, int16_t high)
{
    // Without this test constrainInt could answer high: 7 with low 5 and high 3 would give 3, not
    // 5.
    if (low > high)
        return low;
    return static_cast<int16_t>(constrainInt(x, low, high));
}

float constrainFloat(float x, float low, float high)
{
    // NaN fails both comparisons below and would be returned unchanged.
    if (std::isnan(x))
        return (low + high) / 2;
    if (x < low)
        return low;
    if (x > high)
        return high;
    return x;
}

void clampInPlace(int32_t* value, int32_t low, int32_t high)
{
    if (!value || high < low)
        return;
    *value = constrainInt(*value, low, high);
}

int32_t deadband(int32_t x, int32_t band)
{
    if (x > -band && x < band)
        return 0;
    return x > 0 ? x - band : x + band;
}

float mapFloat(float x, float inLow, float inHigh, float outLow, float outHigh)
{
    if (inHigh == inLow)
        return outLow;
    return (x - inLow) * (outHigh - outLow) / (inHigh - inLow) + outLow;
}

float interpolateCubic(float t, float p0, float p1, float p2, float p3)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                   (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

int32_t sinDeg(int32_t degrees)
{
    return sineTable()[tableIndex(degrees)];
}

int32_t cosDeg(int32_t degrees)
{
    // The sum is 64-bit because adding 90 near the int32_t maximum would overflow.
    return sinDeg(static_cast<int32_t>(tableIndex(static_cast<int64_t>(degrees) + 90)));
}

int32_t sinDegFine(int32_t angle, int decimals)
{
    decimals = decimals < 0 ? 0 : (decimals > MaxFineDecimals ? MaxFineDecimals : decimals);
    int32_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Angle 305 with decimals 1 gives scale 10, index 30 and fraction 5: 10 * 2000 + (2060 - 2000)
    // * 5 = 20300.
    const int index = tableIndex(angle / scale);
    const int32_t fraction = angle % scale;
    const auto& table = sineTable();
    const int32_t here = table[index];
    const int32_t next = table[(index + 1) % 360];
    return scale * here + (next - here) * fraction;
}

void rotatePointDeg(int32_t* x, int32_t* y, int32_t degrees)
{
    const int64_t cosine = cosDeg(degrees);
    const int64_t sine = sinDeg(degrees);
    // Both old coordinates are kept because *x is overwritten before *y is computed from it.
    const int64_t oldX = *x;
    const int64_t oldY = *y;
    *x = static_cast<int32_t>((oldX * cosine - oldY * sine) / SineScale);
    *y = static_cast<int32_t>((oldY * cosine + oldX * sine) / SineScale);
}

void randomSeed(uint32_t value)
{
    randomState = value;
}

int32_t randomNext()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

int parseHex(const char* text, uint32_t* value)
{
    if (!text)
        return 0;
    uint32_t result = 0;
    for (const char* p = text; *p; ++p) {
        const int digit = hexDigitValue(*p);
        if (digit < 0)
            return 0;
        // The shift pushes older digits out of the top: "123456789" leaves 0x23456789.
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    *value = result;
    return 1;
}
