#pragma once

// Small arithmetic helpers shared across the firmware. Stateless except for
// the pseudo-random generator. Angles use a table of 4000 * sin(degree).

#include <cstdint>

// --- Limits ---
// x limited to [low, high]: low when x < low, else high when x > high.
int32_t constrainInt(int32_t x, int32_t low, int32_t high);
// The same on 16-bit values; low when low > high.
int16_t constrainShort(int16_t x, int16_t low, int16_t high);
// A NaN x gives (low + high) / 2; infinities are limited like other values.
float constrainFloat(float x, float low, float high);
// Limits *value to [low, high]; nothing for a null pointer or high < low.
void clampInPlace(int32_t* value, int32_t low, int32_t high);
// 0 inside (-band, band); outside, x moved toward zero by band.
int32_t deadband(int32_t x, int32_t band);

// --- Mapping and interpolation ---
// Linear map of x from [inLow, inHigh] to [outLow, outHigh], extrapolating
// outside. An empty input range (inLow == inHigh) gives outLow.
float mapFloat(float x, float inLow, float inHigh, float outLow, float outHigh);
// Catmull-Rom value between p1 (t = 0) and p2 (t = 1).
float interpolateCubic(float t, float p0, float p1, float p2, float p3);

// --- Angles (whole degrees, scaled by 4000) ---
int32_t sinDeg(int32_t degrees);
int32_t cosDeg(int32_t degrees);
// Sine of angle * 10^-decimals degrees scaled by 4000 * 10^decimals, linear
// between table entries. decimals is limited to 0..5 (the largest scale that
// fits 32 bits).
int32_t sinDegFine(int32_t angle, int decimals);
// Rotates (x, y) about the origin; the divisions by 4000 truncate.
void rotatePointDeg(int32_t* x, int32_t* y, int32_t degrees);

// --- Pseudo-random numbers ---
void randomSeed(uint32_t value);
// 0..32767: state = state * 214013 + 2531011, result bits 16..30.
int32_t randomNext();

// --- Text ---
// 1 when every character is a hexadecimal digit, storing the value (only the
// last eight digits count); 0 at the first other character or for a null
// text, leaving *value unchanged. "" gives 1 and 0.
int parseHex(const char* text, uint32_t* value);
