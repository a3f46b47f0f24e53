/*
 * Turns blocks of samples into cepstral frames through a fixed chain of in-place stages. init()
 * builds the tables, pushSamples() lays out the newest window of samples, and process() runs that
 * through conditioning, spectrum, mel bands, cosine transform, lifter and RASTA filters. The
 * stages hand data on through member arrays, so their order matters: bands_ and re_ always belong
 * to the latest filterBank() call. The ring, the smoothed spectrum and the filter states persist
 * between frames.
 */
#include "audio/VoiceFeatureExtractor.h"

#include "audio/FeatureMath.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr float DctScale = 0.28867513f; // sqrt(2 / 24)
constexpr float CepstralDecay = 0.95f;
constexpr int LifterLength = 22;
constexpr float TopMel = 2460.5095f; // the mel value of 5512.5 Hz
constexpr float SmoothingKeep = 0.9f;
constexpr float NormaliseAbove = 0.001f;
constexpr int NoiseRunningMeanCalls = 15;
constexpr float NoiseKeep = 0.99f;

} // namespace

void VoiceFeatureExtractor::init()
{
    noiseCalls_ = 0;
    rastaWarmUp_ = 0;
    ringIndex_ = 0;
    pitch_.init();
    for (int i = 0; i < FrameSize; ++i)
        window_[i] = float(0.54 - 0.46 * std::cos(2.0 * Pi * i / double(FrameSize - 1)));
    for (int r = 1; r <= CepstrumCount; ++r) {
        for (int j = 1; j <= BandCount; ++j)
            dct_[r - 1][j - 1] = float(std::cos(r * (Pi / BandCount) * (j - 0.5)));
    }
    // The integer half of 22 gives 1 + 11 sin(n pi / 22), which rises from about 2.57 at n = 1 to
    // 12 at n = 11.
    for (int n = 1; n <= CepstrumCount; ++n)
        lifter_[n - 1] = float(1.0 + (LifterLength / 2) * std::sin(n * Pi / LifterLength));
    std::memset(ring_, 0, sizeof ring_);
    std::memset(smoothed_, 0, sizeof smoothed_);
    initFilterBank();
}

void VoiceFeatureExtractor::initFilterBank()
{
    melPoints_[0] = 0.0f;
    // The 26 points, both ends included, lie about 98.4 mel apart; band i peaks at point i and
    // reaches zero at its neighbours.
    for (int i = 1; i <= BandCount + 1; ++i)
        melPoints_[i] = float(i) / float(BandCount + 1) * TopMel;
    binMap_[0] = -1;
    binWeights_[0] = 0.0f;
    for (int k = 1; k < BinCount; ++k) {
        // melScale counts bins from 1, hence k + 1. Bin 1 lies at about 67.3 mel, between points 0
        // and 1, so its map entry is 0 and its weight (98.4 - 67.3) / 98.4, about 0.32.
        const float m = melScale(k + 1, BinStep);
        int i = 1;
        // The bound keeps i a valid index into melPoints_ even for a bin above the last point.
        while (i < BandCount + 1 && m > melPoints_[i])
            ++i;
        binMap_[k] = int16_t(i - 1);
        const float upper = melPoints_[i];
        const float lower = melPoints_[i - 1];
        binWeights_[k] = (upper - m) / (upper - lower);
    }
}

// Tables, smoothed spectrum and RASTA states stay. The five unfiltered frames that follow still
// pass through the delay lines, which replaces the four delayed inputs and the last output.
void VoiceFeatureExtractor::restart()
{
    std::memset(ring_, 0, sizeof ring_);
    ringIndex_ = 0;
    rastaWarmUp_ = 0;
}

void VoiceFeatureExtractor::pushSamples(const int16_t* samples, int count)
{
    for (int i = 0; i < count; ++i) {
        ring_[ringIndex_] = float(samples[i]);
        ringIndex_ = (ringIndex_ + 1) % FrameSize;
    }
    // After the writes ringIndex_ points at the oldest sample, so the part from there to the end
    // goes first. If 100 samples follow a restart, the frame is 156 zeros and then those samples.
    const int tail = FrameSize - ringIndex_;
    std::memcpy(frame_, ring_ + ringIndex_, sizeof(float) * size_t(tail));
    std::memcpy(frame_ + tail, ring_, sizeof(float) * size_t(ringIndex_));
}

// The frame buffer is overwritten on the way, so each call needs a preceding pushSamples(); a
// second call alone would condition the conditioned frame again.
void VoiceFeatureExtractor::computeFrame(float* out13)
{
    subtractMean(frame_, FrameSize);
    preEmphasis(frame_, FrameSize, PreEmphasis);
    multiplyInPlace(frame_, FrameSize, window_);
    // The energy is taken before the filter bank, which divides the level out of the spectrum.
    const float energy = frameLogEnergy(frame_, FrameSize);
    filterBank(frame_, FrameSize);
    float cepstra[CepstrumCount];
    dct12(cepstra);
    cepstrum12(cepstra);
    rastaFilter(cepstra, CepstrumCount);
    std::memcpy(out13, cepstra, sizeof cepstra);
    out13[EnergyIndex] = energy;
}

void VoiceFeatureExtractor::filterBank(const float* samples, int count)
{
    if (count < 0)
        count = 0;
    if (count > FrameSize)
        count = FrameSize;
    std::memcpy(re_, samples, sizeof(float) * size_t(count));
    // re_ has one element more than the frame, and the padding clears that one too.
    std::memset(re_ + count, 0, sizeof(float) * size_t(FrameSize + 1 - count));
    std::memset(im_, 0, sizeof im_);
    fftRadix2(re_, im_, FftOrder);

    float sum = 0.0f;
    for (int k = 0; k < SpectrumSize; ++k) {
        const float power = re_[k] * re_[k] + im_[k] * im_[k];
        re_[k] = power;
        // The smoothed spectrum takes the power before the division by the mean below, so it keeps
        // the absolute level while re_ does not.
        smoothed_[k] = SmoothingKeep * smoothed_[k] + (1.0f - SmoothingKeep) * power;
        sum += power;
    }
    // The spectrum's shape reaches the bands; its level is the frame energy.
    const float mean = sum / float(SpectrumSize);
    // Near silence the division is left out, as a tiny mean would blow rounding noise up to full
    // scale.
    if (mean > NormaliseAbove) {
        for (int k = 0; k < SpectrumSize; ++k)
            re_[k] /= mean;
    }

    // Each bin splits its power between the two bands around it. Bins below the first peak have no
    // lower band and bins above the last peak no upper one, so that share is dropped.
    float accumulators[BandCount + 2] = {};
    for (int k = 1; k < BinCount; ++k) {
        const int band = binMap_[k];
        const float lowerShare = binWeights_[k] * re_[k];
        if (band > 0)
            accumulators[band] += lowerShare;
        if (band < BandCount)
            accumulators[band + 1] += re_[k] - lowerShare;
    }
    // Adding 1 gives an empty band the value 0 rather than minus infinity.
    for (int j = 1; j <= BandCount; ++j)
        bands_[j - 1] = std::log(accumulators[j] + 1.0f);
}

void VoiceFeatureExtractor::dct12(float* out12) const
{
    for (int r = 0; r < CepstrumCount; ++r) {
        float sum = 0.0f;
        for (int j = 0; j < BandCount; ++j)
            sum += bands_[j] * dct_[r][j];
        out12[r] = DctScale * sum;
    }
}

void VoiceFeatureExtractor::cepstrum12(float* c12) const
{
    // The decay starts at 1, so c1 keeps its liftered value and c12 is multiplied by 0.95 to the
    // 11th power, about 0.57.
    float decay = 1.0f;
    for (int i = 0; i < CepstrumCount; ++i) {
        c12[i] *= lifter_[i] * decay;
        decay *= CepstralDecay;
    }
}

void VoiceFeatureExtractor::rastaFilter(float* values, int n)
{
    if (n > CepstrumCount)
        n = CepstrumCount;
    // Decided once per call, so all coefficients of a frame are either filtered or passed. The
    // counter stops at the limit and cannot wrap.
    const bool bypass = rastaWarmUp_ < RastaWarmUpFrames;
    for (int i = 0; i < n; ++i)
        values[i] = rasta_[i].step(values[i], bypass);
    if (rastaWarmUp_ < RastaWarmUpFrames)
        ++rastaWarmUp_;
}

void VoiceFeatureExtractor::updateNoiseSpectrum()
{
    // The count runs from 1 to 15 and then stays at 16, which selects the slow average for good
    // without overflowing the byte.
    if (noiseCalls_ < NoiseRunningMeanCalls)
        ++noiseCalls_;
    else
        noiseCalls_ = NoiseRunningMeanCalls + 1;
    // Reads re_ as the last filterBank() left it and writes the same smoothed_ array that
    // filterBank() updates.
    for (int k = 0; k < SpectrumSize; ++k) {
        const float power = re_[k];
        if (noiseCalls_ == 1) {
            smoothed_[k] = power + 1.0f;
        } else if (noiseCalls_ <= NoiseRunningMeanCalls) {
            const float share = 1.0f / float(noiseCalls_);
            smoothed_[k] = (1.0f - share) * smoothed_[k] + share * power;
        } else {
            smoothed_[k] = NoiseKeep * smoothed_[k] + (1.0f - NoiseKeep) * power;
        }
    }
}

void VoiceFeatureExtractor::spectra(float* power, float* smoothed, int n) const
{
    if (n > SpectrumSize)
        n = SpectrumSize;
    for (int k = 0; k < n; ++k) {
        power[k] = re_[k];
        smoothed[k] = smoothed_[k];
    }
}

void VoiceFeatureExtractor::resetRastaFilters()
{
    for (RastaFilter& filter : rasta_)
        filter.reset();
}
