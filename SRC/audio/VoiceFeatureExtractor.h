#pragma once

#include "audio/PitchDetector.h"
#include "audio/RastaFilter.h"

#include <cstdint>

// The voice front end: one 13-value frame (the cepstra c1..c12 after the
// sine lifter, an extra 0.95 decay and the RASTA filter, then the log
// energy) per block of 16-bit mono samples at 11025 Hz. The frame is the
// last 256 samples: mean removed, pre-emphasised (0.97), Hamming-windowed,
// transformed by a 256-point FFT, its power spectrum divided by its mean and
// summed into 24 triangular mel bands up to 5512.5 Hz, whose logarithms go
// through a cosine transform. All arrays are fixed; nothing is allocated per
// frame.
class VoiceFeatureExtractor
{
public:
    static constexpr int FrameSize = 256;
    static constexpr int FftOrder = 8;
    static constexpr int SpectrumSize = FrameSize / 2 + 1;
    static constexpr int BinCount = 128;
    static constexpr int FirstBin = 2;
    static constexpr int BandCount = 24;
    static constexpr int CepstrumCount = 12;
    static constexpr int FrameValues = CepstrumCount + 1;
    static constexpr int EnergyIndex = CepstrumCount;
    static constexpr int RastaWarmUpFrames = 5;
    static constexpr float BinStep = 63.0f / 1024.0f; // 11025 / 256 / 700
    static constexpr float PreEmphasis = 0.97f;

    // Builds the windows, the cosine matrix, the lifter and the filter bank
    // and clears the ring, the smoothed spectrum, the counters and the pitch
    // detector. The RASTA filter states are left as they are.
    void init();
    // Clears the sample ring, its index and the RASTA warm-up.
    void restart();
    // Appends the samples to the ring (none for count <= 0) and copies the
    // last 256 samples, oldest first, into the frame buffer.
    void pushSamples(const int16_t* samples, int count);
    // Computes the output frame from the frame buffer.
    void process() { computeFrame(output_); }
    // The frame pipeline on the frame buffer (worked on in place) into out13.
    void computeFrame(float* out13);
    // FFT and mel filter bank of `count` samples (zero-padded to 256): leaves
    // the 24 log band energies in bands(), the power spectrum in spectra().
    void filterBank(const float* samples, int count);
    // The cosine transform of the bands into 12 cepstra.
    void dct12(float* out12) const;
    // The lifter and the 0.95 decay on 12 cepstra.
    void cepstrum12(float* c12) const;
    // The RASTA filters on values[0..n-1] with the warm-up rule of the frame
    // pipeline (the first five frames after a restart pass unfiltered).
    void rastaFilter(float* values, int n);
    // A noise-spectrum tracker over the power spectrum (the pipeline does
    // not call it): the first call after init takes P + 1, calls 2..15 a
    // running mean, later ones 0.99 S + 0.01 P.
    void updateNoiseSpectrum();
    // Copies the first n (<= 129) values of the power and smoothed spectra.
    void spectra(float* power, float* smoothed, int n) const;
    // Zeroes the 12 RASTA filter states.
    void resetRastaFilters();

    const float* output() const { return output_; }
    // The Hamming window and the frame buffer (the last 256 samples, oldest
    // first, until computeFrame works on them).
    const float* window() const { return window_; }
    const float* frameBuffer() const { return frame_; }
    // Bands 1..24 at indexes 0..23.
    const float* bands() const { return bands_; }
    const PitchDetector& pitch() const { return pitch_; }
    PitchDetector& pitch() { return pitch_; }

private:
    void initFilterBank();
    void rastaStep(float* values, int n);

    float window_[FrameSize] = {};
    float ring_[FrameSize] = {};
    int ringIndex_ = 0;
    float dct_[CepstrumCount][BandCount] = {};
    float lifter_[CepstrumCount] = {};
    float bands_[BandCount] = {};
    RastaFilter rasta_[CepstrumCount];
    float frame_[FrameSize] = {};
    float melPoints_[BandCount + 2] = {};
    int16_t binMap_[BinCount] = {};
    float binWeights_[BinCount] = {};
    float re_[FrameSize + 1] = {}; // the power spectrum after filterBank
    float im_[FrameSize + 1] = {};
    float smoothed_[SpectrumSize] = {};
    uint8_t noiseCalls_ = 0;
    float output_[FrameValues] = {};
    uint8_t rastaWarmUp_ = 0;
    PitchDetector pitch_;
};
