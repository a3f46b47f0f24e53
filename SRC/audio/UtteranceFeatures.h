#pragma once

// The post-processing of one utterance's 39-float frames whose statics
// (indexes 0..12) are filled, applied in this order by the recogniser.

// The running mean of the 12 cepstra across utterances; it lives for the
// program's run and blends half-and-half with each new utterance's mean.
struct CepstralMean
{
    static constexpr int Count = 12;
    float values[Count] = {};
    bool valid = false;
};
CepstralMean& cepstralMean();

// Energy (index 12) relative to the loudest frame over a 50 dB range: the
// loudest becomes 1, anything 11.512926 or more below it 1 - 11.512926.
void normalizeLogEnergy(float* frames, int n);
// The regression deltas (+-2 frames, edges repeated) of 0..12 into 13..25.
void addDeltas(float* frames, int n);
// The same over 13..25 into 26..38.
void addAccelerations(float* frames, int n);
// Blends this utterance's cepstral mean into cepstralMean() and subtracts
// the result from indexes 0..11. A mean that is not a number (also n = 0)
// invalidates cepstralMean() and leaves the frames as they are.
void cepstralMeanNormalize(float* frames, int n);
