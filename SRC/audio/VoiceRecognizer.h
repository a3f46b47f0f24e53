#pragma once

#include "audio/FeatureSequence.h"
#include "audio/VoiceFeatureExtractor.h"
#include "platform/HostBridge.h"

#include <cstdint>

// The voice-command engine: blocks of 16-bit mono audio at 11025 Hz become
// 13-value frames in a ring of 180; an adaptive energy threshold, the
// voicing test and a 31-frame hangover decide where an utterance starts and
// ends; a finished utterance is handed out as 39-value frames.
//
// One global instance (voiceRecognizer()); whoever feeds it audio sets
// `enabled`. It has no lock: only one thread feeds it. The firmware's
// screens read isInSpeech(), which crosses as the bridge's speech state.
class VoiceRecognizer
{
public:
    static constexpr int RingSize = 180;
    static constexpr int MaxBlock = VoiceFeatureExtractor::FrameSize;
    static constexpr int PreRoll = 10;
    static constexpr int WarmUpFrames = 10;
    static constexpr int MinLoudFrames = 20;
    static constexpr int MinUtteranceFrames = 15;
    static constexpr float LoudEnergy = 13.0f;
    static constexpr uint32_t HangoverStart = 0x40000000;

    enum FrameFlag : uint8_t
    {
        AboveThreshold = 0x01,
        Loud = 0x02,
        Voiced = 0x04,
    };

    // The RASTA filter states are zeroed; not enabled, not initialised.
    VoiceRecognizer();

    // One block (count clamped to 0..256): initialises on the first enabled
    // block, runs the front end and the detector and logs the "VAD: ..."
    // line. Not enabled: leaves speech and the initialisation.
    void processBlock(const int16_t* samples, int count);
    // Resets the detector and initialises the front end, as the first block
    // after enabling does; a feeder that sets the push-to-talk options first
    // calls it so that first block does not clear them.
    void initialise();
    bool isInitialised() const { return initialised_ != 0; }
    // Voice activity detection for one frame, voiced as the pitch detector
    // says.
    void processFrame(const float* frame13);
    // The same with the voicing given (the pitch detector's verdict).
    void processFrame(const float* frame13, bool voiced);
    // The finished utterance (its loud frames from 10 before the start to 10
    // before the end, post-processed), or an empty sequence. Clears the
    // waiting utterance.
    FeatureSequence takeUtterance();
    void setOptions(uint8_t pushToTalkPressed, uint8_t pushToTalkMode);
    // Enables the recogniser for blocks read from a file: initialised once
    // (before the options, which the initialising reset would clear), with
    // push-to-talk held in the default mode.
    void startFileAnalysis();
    // Clears the detector, the noise level (10) and the push-to-talk options.
    void reset();
    // Clears the detector and restarts the front end; the noise level, the
    // push-to-talk mode and the frame flags stay.
    void restart();

    bool isUtteranceReady() const { return !isInSpeech() && utteranceReady_ > 0; }
    bool isInSpeech() const { return inSpeech_.read(); }
    // Loud ring slots from 10 before the start up to the write position.
    int loudFrameCount() const;
    // Frames from the start to the write position around the ring.
    int utteranceLength() const;

    float frameEnergy() const { return frameEnergy_; }
    float noiseLevel() const { return noiseLevel_; }
    int writePosition() const { return writePosition_; }
    int utteranceStart() const { return utteranceStart_; }
    uint8_t frameFlags(int slot) const { return flags_[slot]; }
    const VoiceFeatureExtractor& extractor() const { return extractor_; }

    uint8_t enabled = 0;

private:
    static int wrapped(int slot) { return (slot % RingSize + RingSize) % RingSize; }
    void clearDetector();
    void advance() { writePosition_ = (writePosition_ + 1) % RingSize; }
    int countLoud(int from) const;
    void endUtterance(bool ready);
    void logFrame(const float* frame13) const;

    float ring_[RingSize][VoiceFeatureExtractor::FrameValues] = {};
    uint8_t flags_[RingSize] = {};
    int32_t utteranceReady_ = 0;
    int32_t utteranceStart_ = -1;
    int32_t writePosition_ = 0;
    PublishedFlag inSpeech_;
    float frameEnergy_ = 0.0f;
    uint32_t hangoverMask_ = HangoverStart;
    uint32_t hangoverBits_ = 0;
    uint8_t initialised_ = 0;
    float noiseLevel_ = 10.0f;
    uint8_t pushToTalkPressed_ = 0;
    uint8_t pushToTalkMode_ = 1;
    uint8_t previousPressed_ = 0;
    uint8_t warmUp_ = 0;
    float sensitivity_ = 0.1f;
    VoiceFeatureExtractor extractor_;
};

// The program's one recogniser.
VoiceRecognizer& voiceRecognizer();
