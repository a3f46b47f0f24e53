/*
 * Pins the exact results of the small numeric helpers: limiting, interpolation, integer
 * trigonometry, a repeatable random sequence and hex parsing. Most tests run a table of inputs
 * against fixed expected values, with rows at the edges where rounding, sign or range could go
 * wrong. Sine and cosine are integers scaled so that 4000 stands for 1.0, and point rotation gives
 * results to match. The random helper keeps state between calls, so its test seeds it before
 * reading.
 */
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Numeric, Limits)
{
    EXPECT_EQ(constrainInt(5, 0, 10), 5);
    EXPECT_EQ(constrainInt(-5, 0, 10), 0);
    EXPECT_EQ(constrainInt(15, 0, 10), 10);
    // The limits are reversed here, 10 as low and 0 as high, and the low one wins.
    EXPECT_EQ(constrainShort(7, 10, 0), 10);
    EXPECT_EQ(constrainShort(-300, -200, 200), -200);
    // Not-a-number compares false with both limits, so it needs its own result: the middle of the
    // range, (-10 + 30) / 2 = 10.
    EXPECT_FLOAT_EQ(constrainFloat(std::nanf(""), -10, 30), 10);
    EXPECT_FLOAT_EQ(constrainFloat(std::numeric_limits<float>::infinity(), -10, 30), 30);
    EXPECT_FLOAT_EQ(constrainFloat(-std::numeric_limits<float>::infinity(), -10, 30), -10);

    int32_t value = 50;
    clampInPlace(&value, 0, 20);
    EXPECT_EQ(value, 20);
    clampInPlace(&value, 30, 10); // high < low: untouched
    EXPECT_EQ(value, 20);
    // A null pointer has to be ignored; the test passes by not crashing.
    clampInPlace(nullptr, 0, 1);
}

TEST(Numeric, Deadband)
{
    // The band is taken off the magnitude and the sign is kept, so the output starts from 0 at the
    // edge without a jump: -150 with band 100 gives -50, and exactly -100 gives 0.
    const struct
    {
        int32_t x, band, expected;
    } cases[] = {{150, 100, 50}, {-150, 100, -50}, {99, 100, 0}, {-100, 100, 0},
                 {100, 100, 0},  {0, 0, 0},        {7, 0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(deadband(c.x, c.band), c.expected) << c.x << " " << c.band;
}

TEST(Numeric, MapFloatExtrapolatesAndSurvivesAnEmptyRange)
{
    EXPECT_FLOAT_EQ(mapFloat(50, 0, 100, -4000, 4000), 0);
    EXPECT_FLOAT_EQ(mapFloat(150, 0, 100, 0, 10), 15);
    // An input range of 5 to 5 would divide by zero, so the low end of the output range comes
    // back.
    EXPECT_FLOAT_EQ(mapFloat(3, 5, 5, 7, 9), 7);
}

TEST(Numeric, InterpolateCubicMeetsTheControlPoints)
{
    // The curve runs between the second and third control points: 0 gives the second, 1 gives the
    // third, and the outer two only shape it.
    EXPECT_FLOAT_EQ(interpolateCubic(0, 1, 2, 3, 4), 2);
    EXPECT_FLOAT_EQ(interpolateCubic(1, 1, 2, 3, 4), 3);
    EXPECT_FLOAT_EQ(interpolateCubic(0.5f, 1, 2, 3, 4), 2.5f); // straight line
    EXPECT_FLOAT_EQ(interpolateCubic(0.5f, 0, 0, 1, 1), 0.5f);
}

TEST(Numeric, SineAndCosine)
{
    // Angles outside a full turn are reduced first, so 450 acts as 90. Values are rounded: 4000
    // times the sine of 1 degree is 69.8, giving 70.
    const struct
    {
        int32_t degrees, sine;
    } cases[] = {{90, 4000}, {-90, -4000}, {450, 4000}, {1, 70},    {0, 0},    {30, 2000},
                 {180, 0},   {270, -4000}, {-1, -70},   {359, -70}, {-720, 0}, {45, 2828}};
    for (const auto& c : cases)
        EXPECT_EQ(sinDeg(c.degrees), c.sine) << c.degrees;
    EXPECT_EQ(cosDeg(0), 4000);
    EXPECT_EQ(cosDeg(180), -4000);
    EXPECT_EQ(cosDeg(-90), 0);
    // The smallest int32_t cannot be negated without overflow, so an angle must be reduced by its
    // remainder, here -128, before its sign is handled.
    EXPECT_EQ(sinDeg(std::numeric_limits<int32_t>::min()),
              sinDeg(static_cast<int32_t>(std::numeric_limits<int32_t>::min() % 360)));
}

TEST(Numeric, FineSine)
{
    // The second argument is the number of decimals in the angle, and the result is scaled by the
    // same power of ten. For 1.5 degrees the whole-degree sines 70 and 140 are joined linearly: 70
    // * 10 + (140 - 70) * 5 = 1050.
    EXPECT_EQ(sinDegFine(15, 1), 1050);
    EXPECT_EQ(sinDegFine(-15, 1), -1050);
    EXPECT_EQ(sinDegFine(3595, 1), 10 * -70 + 70 * 5); // wraps 359 -> 0
    for (int degrees = -400; degrees <= 400; degrees += 37)
        EXPECT_EQ(sinDegFine(degrees, 0), sinDeg(degrees)) << degrees;
    EXPECT_EQ(sinDegFine(9000000, 5), 4000 * 100000);
}

TEST(Numeric, RotatePoint)
{
    // Positive angles turn the x axis towards the y axis, so (4000, 0) at 90 degrees becomes (0,
    // 4000) and (0, 1000) becomes (-1000, 0).
    const struct
    {
        int32_t x, y, degrees, rx, ry;
    } cases[] = {{4000, 0, 90, 0, 4000},
                 {4000, 0, 180, -4000, 0},
                 {0, 1000, 90, -1000, 0},
                 {1000, 1000, 0, 1000, 1000},
                 {4000, 0, 45, 2828, 2828}};
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        rotatePointDeg(&x, &y, c.degrees);
        EXPECT_EQ(x, c.rx) << c.degrees;
        EXPECT_EQ(y, c.ry) << c.degrees;
    }
}

TEST(Numeric, RandomSequence)
{
    randomSeed(0);
    EXPECT_EQ(randomNext(), 38);
    EXPECT_EQ(randomNext(), 7719);
    EXPECT_EQ(randomNext(), 21238);
    // Seeding again with the same value has to restart the sequence from its first number.
    randomSeed(0);
    EXPECT_EQ(randomNext(), 38);
}

TEST(Numeric, ParseHex)
{
    // Empty text counts as valid and gives 0. Nine digits keep only the low 32 bits, so the
    // leading 1 of "123456789" drops out. On failure the value stays at the 99 set before the
    // call, even when good digits came first as in "12G".
    const struct
    {
        const char* text;
        int result;
        uint32_t value;
    } cases[] = {{"1aF", 1, 431},
                 {"", 1, 0},
                 {"FFFFFFFF", 1, 0xFFFFFFFF},
                 {"123456789", 1, 0x23456789},
                 {"12G", 0, 99},
                 {" 1", 0, 99},
                 {"0x1", 0, 99}};
    for (const auto& c : cases) {
        uint32_t value = 99;
        EXPECT_EQ(parseHex(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    uint32_t value = 5;
    EXPECT_EQ(parseHex(nullptr, &value), 0);
    EXPECT_EQ(value, 5u);
}
