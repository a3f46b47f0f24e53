/*
 * Supplies the arithmetic of the audio front end: in-place conditioning of a frame, scalar
 * measures of it, autocorrelation and a radix-2 FFT. The functions keep no results between calls;
 * the FFT shares one read-only table of stage angles, built on its first use. Array sizes are the
 * caller's duty.
 */
#include "audio/FeatureMath.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int MaxFftOrder = 10;
constexpr float InvSqrt12 = 0.28867513f;
constexpr float MelFactor = 1127.0f;

// cos and -sin of pi / 2^(s - 1) for the stages s = 1..10.
struct Twiddles
{
    float cosine[MaxFftOrder];
    float negSine[MaxFftOrder];

    Twiddles()
    {
        for (int s = 0; s < MaxFftOrder; ++s) {
            const double angle = std::numbers::pi / double(1 << s);
            cosine[s] = float(std::cos(angle));
            negSine[s] = float(-std::sin(angle));
        }
    }
};

const Twiddles& twiddles()
{
    static const Twiddles table;
    return table;
}

void bitReverse(float* re, float* im, int n)
{
    // j follows i with its bits reversed, by adding one from the top bit downwards: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
}

} // namespace

void subtractMean(float* x, int n)
{
    if (n < 1)
        return;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    const float mean = sum * (1.0f / float(n));
    for (int i = 0; i < n; ++i)
        x[i] -= mean;
}

float preEmphasis(float* x, int n, float k)
{
    // Running from the end keeps x[i - 1] unfiltered until it has been used.
    for (int i = n - 1; i >= 1; --i)
        x[i] -= k * x[i - 1];
    // This treats the sample before the first as equal to it. It touches x[0] unconditionally, so
    // n must be at least 1.
    x[0] *= 1.0f - k;
    return x[0];
}

void multiplyInPlace(float* x, int n, const float* w)
{
    for (int i = 0; i < n; ++i)
        x[i] *= w[i];
}

float frameLogEnergy(const float* x, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += x[i] * x[i];
    return std::log(1.0f + sum);
}

float zeroCrossingRate(const float* x, int n)
{
    int crossings = 0;
    // A pair that starts on 0 counts only if it also ends on 0, so passing through zero counts
    // once: 1, 0, -1 gives one crossing in two pairs, 0.5. n must be at least 2 for the division.
    for (int i = 0; i + 1 < n; ++i) {
        const bool down = x[i] > 0.0f && x[i + 1] < 0.0f;
        const bool up = x[i] < 0.0f && x[i + 1] > 0.0f;
        crossings += down || up || x[i + 1] == 0.0f;
    }
    return float(crossings) / float(n - 1);
}

float melScale(int bin, float step)
{
    return MelFactor * std::log(1.0f + float(bin - 1) * step);
}

float cepstrumC0(const float* bands, int n)
{
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i)
        sum += bands[i];
    return sum * InvSqrt12;
}

float invSqrt(float x)
{
    return 1.0f / std::sqrt(x);
}

void autocorrelation(const float* x, int n, int firstLag, int endLag, float* out,
                     const float* scale)
{
    float energy = 0.0f;
    for (int i = 0; i < n; ++i)
        energy += x[i] * x[i];
    out[0] = energy / float(n);
    if (scale)
        out[0] *= scale[0];
    // The start is rounded down to a multiple of 4, so firstLag = 55 also writes out[52] to
    // out[54], which stay undivided and unscaled.
    for (int lag = firstLag & ~3; lag < endLag; ++lag) {
        float sum = 0.0f;
        for (int i = 0; i < n - lag; ++i)
            sum += x[i] * x[i + lag];
        out[lag] = sum;
    }
    for (int lag = firstLag; lag < endLag; ++lag) {
        // endLag must not exceed n, or the divisor would reach 0.
        out[lag] /= float(n - lag);
        if (scale)
            out[lag] *= scale[lag];
    }
}

void fftRadix2(float* re, float* im, int m)
{
    if (m < 1 || m > MaxFftOrder)
        return;
    const int n = 1 << m;
    bitReverse(re, im, n);
    const Twiddles& table = twiddles();
    // Stage s joins transforms of length half into transforms of length span. The factor ur + i ui
    // starts at 1 and turns by the stage's angle with each j, so stage 3 uses four factors 45
    // degrees apart.
    for (int s = 1; s <= m; ++s) {
        const int half = 1 << (s - 1);
        const int span = half << 1;
        const float wr = table.cosine[s - 1];
        const float wi = table.negSine[s - 1];
        float ur = 1.0f;
        float ui = 0.0f;
        for (int j = 0; j < half; ++j) {
            for (int i = j; i < n; i += span) {
                const int ip = i + half;
                const float tr = re[ip] * ur - im[ip] * ui;
                const float ti = re[ip] * ui + im[ip] * ur;
                // The lower element is written first because it needs re[i] and im[i] from before
                // the addition.
                re[ip] = re[i] - tr;
                im[ip] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
            // next holds the new real part back, since the imaginary part still needs the old ur.
            const float next = ur * wr - ui * wi;
            ui = ur * wi + ui * wr;
            ur = next;
        }
    }
}
