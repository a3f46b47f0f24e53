/*
 * Checks the numeric helpers behind the voice features against values worked out by hand or by a
 * slow direct formula. The simple functions get short arrays, the autocorrelation is compared with
 * plain lag sums, and the transform with a double-precision discrete Fourier sum.
 */
#include "audio/FeatureMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

TEST(FeatureMathTest, PlainFunctionsGiveTheirValues)
{
    float ramp[] = {1, 2, 3, 4};
    subtractMean(ramp, 4);
    EXPECT_FLOAT_EQ(ramp[0], -1.5f);
    EXPECT_FLOAT_EQ(ramp[3], 1.5f);

    // The filter works in place but must subtract 0.97 of the original neighbour: 1 - 0.97 = 0.03
    // in both places. Using the already filtered neighbour would give 0.9709 at index 2.
    float emphasised[] = {1, 1, 1};
    EXPECT_NEAR(preEmphasis(emphasised, 3, 0.97f), 0.03f, 1e-6f);
    EXPECT_NEAR(emphasised[1], 0.03f, 1e-6f);
    EXPECT_NEAR(emphasised[2], 0.03f, 1e-6f);

    // The energy is ln(1 + sum of squares): ln(1 + 1 + 4 + 4) = ln(10). The added 1 makes silence
    // give 0.
    const float frame[] = {1, -2, 2};
    EXPECT_FLOAT_EQ(frameLogEnergy(frame, 3), std::log(10.0f));
    const float silent[4] = {};
    EXPECT_FLOAT_EQ(frameLogEnergy(silent, 4), 0.0f);

    // The rate is the number of crossings divided by the number of neighbouring pairs. In {1, 0,
    // 2} the step to 0 counts and the step away from it does not, so 1 / 2.
    struct Crossing
    {
        std::vector<float> x;
        float rate;
    } crossings[] = {
        {{1, -1, 1, -1, 1}, 1.0f},
        {{1, 2, 3}, 0.0f},
        {{1, 0, 2}, 0.5f}, // a following 0 counts
        {{-1, 1}, 1.0f},
    };
    for (const Crossing& c : crossings)
        EXPECT_FLOAT_EQ(zeroCrossingRate(c.x.data(), int(c.x.size())), c.rate);

    EXPECT_FLOAT_EQ(melScale(1, 0.5f), 0.0f);
    // Bins count from 1, so bin 1 maps to 0, and here 1127 * ln(1 + 128 * 63 / 1024) = 2460.51.
    EXPECT_NEAR(melScale(129, 63.0f / 1024.0f), 2460.5095f, 0.01f);
    // Bands also count from 1: the 99 in slot 0 must not enter the sum 1 + 2 + 3. The factor
    // equals sqrt(2 / 24) although three bands are passed.
    const float bands[] = {99, 1, 2, 3};
    EXPECT_NEAR(cepstrumC0(bands, 3), 6.0f * 0.28867513f, 1e-6f);
    EXPECT_FLOAT_EQ(cepstrumC0(bands, 0), 0.0f);
    EXPECT_FLOAT_EQ(invSqrt(4.0f), 0.5f);
}

TEST(FeatureMathTest, AutocorrelationAveragesLaggedProducts)
{
    std::vector<float> x(64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(i % 8) - 3.5f;
    // The -1 fill shows which slots the call leaves alone. The end lag 17 is exclusive.
    std::vector<float> out(20, -1.0f);
    std::vector<float> scale(20, 2.0f);
    autocorrelation(x.data(), 64, 9, 17, out.data(), scale.data());
    float energy = 0.0f;
    for (float v : x)
        energy += v * v;
    EXPECT_NEAR(out[0], energy / 64.0f * 2.0f, 1e-4f);
    for (int lag = 9; lag < 17; ++lag) {
        float sum = 0.0f;
        for (int i = 0; i < 64 - lag; ++i)
            sum += x[size_t(i)] * x[size_t(i + lag)];
        EXPECT_NEAR(out[size_t(lag)], sum / float(64 - lag) * 2.0f, 1e-4f) << lag;
    }
    // From the multiple of four below the first lag the plain sums.
    float sum8 = 0.0f;
    for (int i = 0; i < 56; ++i)
        sum8 += x[size_t(i)] * x[size_t(i + 8)];
    EXPECT_NEAR(out[8], sum8, 1e-3f);
    EXPECT_EQ(out[7], -1.0f);
    EXPECT_EQ(out[17], -1.0f);
}

TEST(FeatureMathTest, FftMatchesTheDiscreteTransform)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1000.0f, 1000.0f);
    for (int m : {1, 3, 8, 10}) {
        const int n = 1 << m;
        std::vector<float> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            re[size_t(i)] = uniform(random);
            im[size_t(i)] = uniform(random);
        }
        // The expected values have to be computed before the call, since fftRadix2() overwrites re
        // and im.
        std::vector<std::complex<double>> expected(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < n; ++i) {
                const double angle = -2.0 * std::numbers::pi * k * i / n;
                expected[size_t(k)] +=
                    std::complex<double>(re[size_t(i)], im[size_t(i)]) * std::polar(1.0, angle);
            }
        }
        fftRadix2(re.data(), im.data(), m);
        // Rounding error grows with the size of the sums, so the limit scales with n: 0.2 for 2
        // points, 102.4 for 1024.
        const double tolerance = 1e-4 * 1000.0 * n;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[size_t(k)], expected[size_t(k)].real(), tolerance) << m << "/" << k;
            EXPECT_NEAR(im[size_t(k)], expected[size_t(k)].imag(), tolerance) << m << "/" << k;
        }
    }
}

} // namespace
