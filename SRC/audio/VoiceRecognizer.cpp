/*
 * Finds utterances in a stream of audio blocks and hands them over as feature sequences.
 * processBlock() feeds the pitch detector and the extractor, and processFrame() stores each frame
 * in a ring while tracking the noise level and deciding where speech starts and ends. A finished
 * utterance freezes the ring until takeUtterance() copies its loud frames, post-processes them and
 * rearms the detector. Both halves share the ring, its flags and the utterance markers, where a
 * start of -1 means that there is none.
 */
#include "audio/VoiceRecognizer.h"

#include "audio/UtteranceFeatures.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float NoiseStart = 10.0f;
constexpr float NoiseFloor = 10.0f;
constexpr float NoiseCeiling = 55.0f;
constexpr float NoiseShareInSpeech = 0.004999995f;
constexpr float NoiseShare = 0.00999999f;
constexpr float ThresholdPressed = 4.0f;
constexpr float ThresholdReleased = 6.0f;
constexpr float StartBase = 10.0f;
constexpr float StartPressed = 10.0f;
constexpr float StartReleased = 15.0f;
constexpr int Cepstra = VoiceFeatureExtractor::CepstrumCount;
constexpr int EnergyIndex = VoiceFeatureExtractor::EnergyIndex;

// A float truncated toward zero for the log, safe for any value.
int truncated(float value)
{
    // The negated comparison also catches NaN, and the bound keeps the value within int, since
    // converting a float outside its range is undefined.
    if (!(std::fabs(value) < 1e9f))
        return 0;
    return int(value);
}

} // namespace

VoiceRecognizer::VoiceRecognizer()
{
    extractor_.resetRastaFilters();
}

VoiceRecognizer& voiceRecognizer()
{
    static VoiceRecognizer recognizer;
    return recognizer;
}

// The part common to reset() and restart(). Noise level, push-to-talk mode and sensitivity are not
// touched, so they survive a restart, but the pressed state is lost and must be set again.
void VoiceRecognizer::clearDetector()
{
    utteranceReady_ = 0;
    utteranceStart_ = -1;
    writePosition_ = 0;
    inSpeech_.publish(false);
    hangoverMask_ = HangoverStart;
    hangoverBits_ = 0;
    pushToTalkPressed_ = 0;
    previousPressed_ = 0;
    warmUp_ = 0;
}

void VoiceRecognizer::reset()
{
    clearDetector();
    noiseLevel_ = NoiseStart;
    pushToTalkMode_ = 1;
    sensitivity_ = 0.1f;
    std::memset(flags_, 0, sizeof flags_);
}

void VoiceRecognizer::restart()
{
    clearDetector();
    extractor_.restart();
}

void VoiceRecognizer::setOptions(uint8_t pushToTalkPressed, uint8_t pushToTalkMode)
{
    pushToTalkPressed_ = pushToTalkPressed;
    pushToTalkMode_ = pushToTalkMode;
}

void VoiceRecognizer::startFileAnalysis()
{
    enabled = 1;
    if (!isInitialised())
        initialise();
    // Must follow initialise(), whose reset clears the pressed state and turns push-to-talk mode
    // on.
    setOptions(1, 0);
}

void VoiceRecognizer::initialise()
{
    reset();
    extractor_.init();
    initialised_ = 1;
}

void VoiceRecognizer::processBlock(const int16_t* samples, int count)
{
    if (!enabled) {
        inSpeech_.publish(false);
        // Dropping the mark makes the first block after enabling start from a full initialise().
        initialised_ = 0;
        return;
    }
    if (!initialised_)
        initialise();
    // A longer block: its last 256 samples make the frame.
    if (count > MaxBlock) {
        // For 300 samples this skips the first 44.
        samples += count - MaxBlock;
        count = MaxBlock;
    }
    count = std::max(count, 0);
    extractor_.pushSamples(samples, count);
    // The pitch detector must run before processFrame(), which reads its verdict. It gets the
    // speech state left by the previous block, and that state selects how quickly it reports
    // voicing.
    extractor_.pitch().process(samples, count, isInSpeech());
    extractor_.process();
    processFrame(extractor_.output());
    logFrame(extractor_.output());
}

void VoiceRecognizer::logFrame(const float* frame13) const
{
    char line[160];
    int used = std::snprintf(line, sizeof line,
                             "VAD: %4d; Energy %5d, MFCC: ", extractor_.pitch().isVoiced() ? 1 : 0,
                             truncated(frame13[EnergyIndex]));
    // snprintf returns the length it wanted to write, so used can pass the end of the buffer. The
    // test stops the loop before the remaining size would underflow.
    for (int i = 0; i < Cepstra && used > 0 && size_t(used) < sizeof line; ++i) {
        used += std::snprintf(line + used, sizeof line - size_t(used), i ? ", %4d" : "%4d",
                              truncated(frame13[i]));
    }
    qDebug("%s", line);
}

void VoiceRecognizer::processFrame(const float* frame13)
{
    processFrame(frame13, extractor_.pitch().isVoiced());
}

void VoiceRecognizer::processFrame(const float* frame13, bool voiced)
{
    const float received = frame13[EnergyIndex];
    frameEnergy_ = received;
    // A NaN or infinite energy would stay in the noise average for good, so such a frame is
    // dropped before it gets there.
    if (!std::isfinite(received))
        return;
    const bool speaking = isInSpeech();
    const float share = speaking ? NoiseShareInSpeech : NoiseShare;
    // The average follows about half as fast during speech, so that the voice itself raises it
    // less.
    noiseLevel_ = (1.0f - share) * noiseLevel_ + share * received;
    // A waiting utterance blocks everything below, which keeps its ring frames and the write
    // position unchanged; only the noise level goes on adapting.
    if (utteranceReady_ > 0)
        return;

    const float noise = std::clamp(noiseLevel_, NoiseFloor, NoiseCeiling);
    // With the sensitivity of 0.1 set by reset() and a noise level of 10, the threshold is 10.4
    // while pressed and 10.6 otherwise.
    const float threshold =
        noise + sensitivity_ * (pushToTalkPressed_ ? ThresholdPressed : ThresholdReleased);
    // The mask visits one bit per frame and returns to the start after the lowest. A hit sets its
    // bit, and only a miss on the same bit a full round later clears it, so short gaps do not end
    // speech. If the start mask were 4, a single hit would last until the third miss.
    if (received > threshold && voiced)
        hangoverBits_ |= hangoverMask_;
    else
        hangoverBits_ &= ~hangoverMask_;
    if ((hangoverMask_ >> 1) != 0 && hangoverBits_ != 0)
        hangoverMask_ >>= 1;
    else
        hangoverMask_ = HangoverStart;

    float energy = received;
    // Letting go of the button empties the hangover, so running speech ends on this very frame,
    // and the zero energy keeps the frame from being flagged by its real level.
    if (previousPressed_ && !pushToTalkPressed_) {
        hangoverBits_ = 0;
        energy = 0.0f;
        frameEnergy_ = 0.0f;
    }
    previousPressed_ = pushToTalkPressed_;

    std::memcpy(ring_[writePosition_], frame13, sizeof ring_[0]);
    flags_[writePosition_] =
        uint8_t((voiced ? Voiced : 0) | (energy > threshold ? AboveThreshold : 0) |
                (energy > LoudEnergy ? Loud : 0));

    // These frames fill the ring but can neither start nor end an utterance.
    if (warmUp_ < WarmUpFrames) {
        ++warmUp_;
        advance();
        return;
    }
    if (speaking) {
        if (hangoverBits_ == 0) {
            const int from = wrapped(utteranceStart_ - PreRoll);
            // If the write position has come round to the pre-roll, the ring is full and the
            // utterance is discarded, as is one with too few loud frames.
            if (utteranceStart_ < 0 || from == writePosition_ || countLoud(from) < MinLoudFrames) {
                endUtterance(false);
                advance();
                return;
            }
            endUtterance(true);
        }
    } else {
        // Unlike the hangover threshold this ignores the noise level: at sensitivity 0.1 it is 12
        // while pressed and 13 otherwise. In push-to-talk mode only a pressed button lets speech
        // start.
        const float start =
            StartBase + 2.0f * sensitivity_ * (pushToTalkPressed_ ? StartPressed : StartReleased);
        if (received > start && voiced && (pushToTalkPressed_ || !pushToTalkMode_)) {
            inSpeech_.publish(true);
            utteranceReady_ = 0;
            utteranceStart_ = writePosition_;
        }
    }
    // The 10 frames before the start are never overwritten.
    if (utteranceStart_ < 0 || (writePosition_ + PreRoll) % RingSize != utteranceStart_)
        advance();
}

void VoiceRecognizer::endUtterance(bool ready)
{
    inSpeech_.publish(false);
    utteranceReady_ = ready ? 1 : 0;
    if (!ready)
        utteranceStart_ = -1;
}

int VoiceRecognizer::countLoud(int from) const
{
    int loud = 0;
    // Equal positions count as an empty range, and the frame at the write position is not
    // included.
    for (int slot = from; slot != writePosition_; slot = (slot + 1) % RingSize)
        loud += (flags_[slot] & Loud) != 0;
    return loud;
}

int VoiceRecognizer::loudFrameCount() const
{
    return utteranceStart_ < 0 ? 0 : countLoud(wrapped(utteranceStart_ - PreRoll));
}

int VoiceRecognizer::utteranceLength() const
{
    if (utteranceStart_ < 0)
        return 0;
    // Counts from the detected start, without the pre-roll.
    return wrapped(writePosition_ - utteranceStart_);
}

FeatureSequence VoiceRecognizer::takeUtterance()
{
    if (isInSpeech() || utteranceReady_ <= 0 || utteranceStart_ < 0)
        return {};
    FeatureSequence utterance = FeatureSequence::allocate(RingSize);
    int copied = 0;
    if (utterance.isPresent()) {
        // The range takes in the pre-roll before the start and leaves out the last PreRoll slots,
        // where speech was already fading out. Frames that are not loud are skipped, so the result
        // can join frames that were apart in time.
        const int end = wrapped(writePosition_ - PreRoll);
        for (int slot = wrapped(utteranceStart_ - PreRoll); slot != end;
             slot = (slot + 1) % RingSize) {
            if (flags_[slot] & Loud)
                std::memcpy(utterance.frame(copied++), ring_[slot], sizeof ring_[0]);
        }
    }
    // Done even when the allocation failed or too little was copied, since processFrame() stays
    // blocked while an utterance is marked ready.
    warmUp_ = 0;
    utteranceReady_ = 0;
    utteranceStart_ = -1;
    if (copied < MinUtteranceFrames)
        return {};
    utterance.truncate(int16_t(copied));
    float* frames = utterance.frame(0);
    // The energy must be normalised before the deltas, because raising quiet frames to the floor
    // changes their differences. The accelerations then build on the finished deltas.
    normalizeLogEnergy(frames, copied);
    addDeltas(frames, copied);
    addAccelerations(frames, copied);
    cepstralMeanNormalize(frames, copied);
    return utterance;
}
