/*
 * Checks the voice front end from raw samples to normalised features. The first group pushes
 * samples into the 256-sample frame of a VoiceFeatureExtractor, calls process() and reads the
 * output, bands and spectra back. The second builds arrays of 39-value frames with frames() and
 * runs the utterance-wide steps on them in place. The last test feeds blocks to a PitchDetector.
 * The cepstral mean is shared state that outlives a call, so the test that uses it resets it
 * first.
 */
#include "AudioSignals.h"

#include "audio/FeatureSequence.h"
#include "audio/UtteranceFeatures.h"
#include "audio/VoiceFeatureExtractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so a test gets its own extractor and no
// filter, frame or noise state leaks in from another.
class FeatureExtractorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testaudio::quietDebugLog();
        extractor->resetRastaFilters();
        extractor->init();
    }
    void push(const std::vector<int16_t>& samples)
    {
        extractor->pushSamples(samples.data(), int(samples.size()));
    }
    std::unique_ptr<VoiceFeatureExtractor> extractor = std::make_unique<VoiceFeatureExtractor>();
};

TEST_F(FeatureExtractorTest, HammingWindowEndsAtEightHundredths)
{
    // The window is 0.54 - 0.46 * cos(2 pi i / 255), so the ends give 0.54 - 0.46 = 0.08. With 256
    // points the peak falls between 127 and 128, and both reach 0.54 + 0.46 * cos(pi / 255) =
    // 0.99996, just short of 1.
    struct Case
    {
        int index;
        float value;
    } cases[] = {{0, 0.08f},
                 {255, 0.08f},
                 {64, 0.54f - 0.46f * std::cos(2 * 3.14159265f * 64 / 255)},
                 {127, 0.99996f},
                 {128, 0.99996f}};
    for (const Case& c : cases)
        EXPECT_NEAR(extractor->window()[c.index], c.value, 1e-5f) << c.index;
}

TEST_F(FeatureExtractorTest, BlocksShiftTheFrameBySamples)
{
    std::vector<int16_t> full(256);
    for (int i = 0; i < 256; ++i)
        full[size_t(i)] = int16_t(i);
    push(full);
    EXPECT_EQ(extractor->frameBuffer()[0], 0.0f);
    EXPECT_EQ(extractor->frameBuffer()[255], 255.0f);
    // One new sample drops the oldest: slot 0 goes from 0 to 1, the 255 moves down to slot 254 and
    // -7 takes the last place.
    push({-7});
    EXPECT_EQ(extractor->frameBuffer()[0], 1.0f);
    EXPECT_EQ(extractor->frameBuffer()[254], 255.0f);
    EXPECT_EQ(extractor->frameBuffer()[255], -7.0f);
    extractor->pushSamples(nullptr, 0); // rebuilds the same frame
    EXPECT_EQ(extractor->frameBuffer()[255], -7.0f);
}

TEST_F(FeatureExtractorTest, SilenceGivesZeroFrames)
{
    // Zero power must come out as exact zeros, so no logarithm of zero may surface as minus
    // infinity or NaN.
    push(testaudio::silence(256));
    extractor->process();
    for (int i = 0; i < VoiceFeatureExtractor::FrameValues; ++i)
        EXPECT_EQ(extractor->output()[i], 0.0f) << i;
    for (int j = 0; j < VoiceFeatureExtractor::BandCount; ++j)
        EXPECT_EQ(extractor->bands()[j], 0.0f) << j;
}

TEST_F(FeatureExtractorTest, ToneEnergyAndSpectrumShape)
{
    // 1378 Hz is bin 32 of the 256-point transform.
    std::vector<int16_t> tone(256);
    // Exactly 32 whole cycles fit the frame, so the peak falls on one bin instead of between two:
    // 32 * 11025 / 256 = 1378 Hz.
    for (int i = 0; i < 256; ++i)
        tone[size_t(i)] = int16_t(8000.0 * std::sin(2.0 * std::numbers::pi * 32 * i / 256));
    push(tone);
    extractor->process();
    EXPECT_GT(extractor->output()[VoiceFeatureExtractor::EnergyIndex], 13.0f);
    // A 256-point transform of real samples has 256 / 2 + 1 = 129 distinct bins.
    float power[129];
    float smoothed[129];
    extractor->spectra(power, smoothed, 129);
    EXPECT_EQ(std::max_element(power, power + 129) - power, 32);
    // Normalised by its mean: the spectrum averages 1.
    float sum = 0.0f;
    for (float p : power)
        sum += p;
    EXPECT_NEAR(sum / 129.0f, 1.0f, 1e-3f);
    // Bin 32 lies on the mel scale between the centres of bands 11 and 12.
    const float* bands = extractor->bands();
    // The + 1 turns the array index into a band number counted from 1, as the comment above counts
    // them.
    const int loudest = int(std::max_element(bands, bands + 24) - bands) + 1;
    EXPECT_TRUE(loudest == 11 || loudest == 12) << loudest;
}

TEST_F(FeatureExtractorTest, RastaPassesTheFirstFiveFramesAfterARestart)
{
    extractor->restart();
    // Five frames pass unchanged. From the sixth on a constant input cancels in the input taps,
    // which leaves 0.94 of the previous output: 0.94, then 0.8836.
    struct Step
    {
        float in;
        float out;
    } steps[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 0.94f}, {1, 0.94f * 0.94f}};
    for (const Step& s : steps) {
        float value = s.in;
        extractor->rastaFilter(&value, 1);
        EXPECT_NEAR(value, s.out, 1e-6f);
    }
    // A restart bypasses again; the delay lines keep their values.
    extractor->restart();
    float value = 5.0f;
    extractor->rastaFilter(&value, 1);
    EXPECT_EQ(value, 5.0f);

    // A bypassed step returns its input but still records it. The next step then sees 3 as both
    // the previous input, weighted 0.1, and the previous output, weighted 0.94: 0.3 + 2.82 = 3.12.
    RastaFilter filter;
    filter.step(3.0f, true);
    EXPECT_NEAR(filter.step(0.0f, false), 0.1f * 3.0f + 0.94f * 3.0f, 1e-6f);
}

TEST_F(FeatureExtractorTest, NoiseSpectrumTracksThePowerSpectrum)
{
    push(testaudio::noise(256, 3000));
    extractor->process();
    float power[129];
    float smoothed[129];
    extractor->spectra(power, smoothed, 129);
    // The first update takes the power spectrum plus 1. The second averages half of the old value
    // with half of the power, so a bin of power 3 is tracked as 4, then as 3.5.
    extractor->updateNoiseSpectrum();
    float tracked[129];
    extractor->spectra(power, tracked, 129);
    EXPECT_FLOAT_EQ(tracked[40], power[40] + 1.0f);
    extractor->updateNoiseSpectrum();
    extractor->spectra(power, smoothed, 129);
    EXPECT_FLOAT_EQ(smoothed[40], 0.5f * tracked[40] + 0.5f * power[40]);
}

// Frames of 39 values with the statics set by a function of (t, c).
template <typename F> std::vector<float> frames(int n, F value)
{
    // Columns 0 to 12 hold the statics, with the energy in 12; 13 to 25 are the deltas and 26 to
    // 38 the accelerations, left zero for the code under test to fill.
    std::vector<float> out(size_t(n) * 39, 0.0f);
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < 13; ++c)
            out[size_t(t * 39 + c)] = value(t, c);
    return out;
}

TEST(UtteranceFeaturesTest, EnergyIsRelativeToTheLoudestFrame)
{
    // The loudest frame becomes 1 and the others keep their distance to it: 15 - 20 + 1 = -4.
    // Distances stop at 11.512926, which is 5 * ln(10) or 50 dB, so 5 and 0 both end on the same
    // floor.
    auto f = frames(4, [](int t, int) { return std::vector<float>{20, 15, 5, 0}[size_t(t)]; });
    normalizeLogEnergy(f.data(), 4);
    const float expected[] = {1.0f, -4.0f, 1.0f - 11.512926f, 1.0f - 11.512926f};
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR(f[size_t(t * 39 + 12)], expected[t], 1e-5f) << t;
    normalizeLogEnergy(nullptr, 0);
}

TEST(UtteranceFeaturesTest, DeltasAndAccelerationsRegressOverTwoFrames)
{
    // With one frame, the neighbours on both sides are that frame itself, so the differences
    // vanish.
    auto single = frames(1, [](int, int c) { return float(c + 1); });
    addDeltas(single.data(), 1);
    addAccelerations(single.data(), 1);
    for (int c = 13; c < 39; ++c)
        EXPECT_EQ(single[size_t(c)], 0.0f) << c;

    // A ramp of slope 1: deltas 1 inside, smaller at the repeated edges;
    // a parabola t^2: accelerations of the inner frames are 2.
    auto ramp = frames(12, [](int t, int c) { return c == 0 ? float(t) : float(t * t); });
    // Accelerations are the same regression run over the deltas, so addDeltas() has to come first.
    // Frame 5 needs the deltas of frames 3 to 7, which need statics 1 to 9; twelve frames keep it
    // clear of the repeated edges.
    addDeltas(ramp.data(), 12);
    addAccelerations(ramp.data(), 12);
    EXPECT_FLOAT_EQ(ramp[3 * 39 + 13], 1.0f);
    EXPECT_FLOAT_EQ(ramp[0 * 39 + 13], 0.5f);  // (1 - 0 + 2 * (2 - 0)) / 10
    EXPECT_FLOAT_EQ(ramp[5 * 39 + 14], 10.0f); // derivative of t^2 at 5
    EXPECT_NEAR(ramp[5 * 39 + 27], 2.0f, 1e-5f);
}

TEST(UtteranceFeaturesTest, CepstralMeanCarriesOverUtterances)
{
    // The mean carries over between calls, so an utterance normalised earlier in the same process
    // would otherwise be blended into this one.
    cepstralMean() = CepstralMean();
    auto first = frames(2, [](int t, int c) { return float(c + t); });
    cepstralMeanNormalize(first.data(), 2);
    ASSERT_TRUE(cepstralMean().valid);
    EXPECT_FLOAT_EQ(cepstralMean().values[3], 3.5f);
    EXPECT_FLOAT_EQ(first[3], -0.5f);
    EXPECT_FLOAT_EQ(first[12], 12.0f); // the energy is not touched

    // The same utterance again meets a different mean: 0.5 old + 0.5 new.
    auto shifted = frames(2, [](int t, int c) { return float(c + t) + 10.0f; });
    // This utterance has a mean of 13.5 in column 3, and 0.5 * 3.5 + 0.5 * 13.5 = 8.5. The blended
    // mean is what gets subtracted, not the utterance's own.
    cepstralMeanNormalize(shifted.data(), 2);
    EXPECT_FLOAT_EQ(cepstralMean().values[3], 8.5f);
    EXPECT_FLOAT_EQ(shifted[3], 13.0f - 8.5f);

    // An empty utterance drops the stored mean, and NaN frames must not make it valid again.
    cepstralMeanNormalize(nullptr, 0);
    EXPECT_FALSE(cepstralMean().valid);
    auto bad = frames(2, [](int, int) { return std::nanf(""); });
    cepstralMeanNormalize(bad.data(), 2);
    EXPECT_FALSE(cepstralMean().valid);
}

TEST(PitchDetectorTest, VoicingNeedsThreeBlocksOutsideSpeechAndOneInside)
{
    testaudio::quietDebugLog();
    PitchDetector detector;
    detector.init();
    const auto tone = testaudio::voiced(110 * 6, 120.0);
    const auto hiss = testaudio::noise(110 * 6, 6000.0);
    // The state is noted after each block, because voicing outside speech depends on how many
    // voiced blocks came before.
    bool seen[6] = {};
    for (int b = 0; b < 6; ++b) {
        detector.process(tone.data() + b * 110, 110, false);
        seen[b] = detector.isVoiced();
    }
    EXPECT_FALSE(seen[0]);
    EXPECT_FALSE(seen[1]) << "two voiced blocks are not enough";
    EXPECT_TRUE(seen[5]);
    EXPECT_GT(detector.clarity(), PitchDetector::ClarityThreshold);

    for (int b = 0; b < 6; ++b)
        detector.process(hiss.data() + b * 110, 110, false);
    EXPECT_FALSE(detector.isVoiced());
    detector.process(tone.data(), 256, true);
    EXPECT_TRUE(detector.isVoiced()) << "one voiced block in speech";

    // The temporary vector lives until the end of the full statement, so its data pointer stays
    // valid during the call.
    detector.process(testaudio::silence(256).data(), 256, true);
    EXPECT_EQ(detector.clarity(), 0.0f) << "silence has no clear lag";
}

} // namespace
