/*
 * Checks how the recogniser cuts utterances out of a stream and how two utterances are compared.
 * The fixture tests drive a VoiceRecognizer with hand-made feature frames, where energy and
 * voicing are chosen directly, or with generated audio through processBlock(). Frames pass a
 * warm-up, start speech when loud and voiced, and end it after a run of quiet ones; a long enough
 * utterance then waits for takeUtterance(). The DtwTest cases compare sequences built by
 * sequence().
 */
#include "AudioSignals.h"

#include "audio/Dtw.h"
#include "audio/FeatureSequence.h"
#include "audio/UtteranceFeatures.h"
#include "audio/VoiceRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A recogniser of its own per test, driven frame by frame with the
// voicing given, or block by block with generated audio.
class VoiceRecognizerTest : public ::testing::Test
{
protected:
    // The recogniser has to be enabled before the empty block, since that block triggers its
    // initialisation. The restart then gives the test a clean start.
    void SetUp() override
    {
        testaudio::quietDebugLog();
        recognizer->enabled = 1;
        const int16_t none = 0;
        recognizer->processBlock(&none, 0); // initialises
        recognizer->restart();
    }

    // `count` frames of energy e, voiced or not.
    void frames(int count, float energy, bool voiced)
    {
        // Slot 12 is the energy. Slot 0 cycles through 0 to 4 so that neighbouring frames differ.
        float frame[13] = {};
        frame[12] = energy;
        for (int i = 0; i < count; ++i) {
            frame[0] = float(i % 5);
            recognizer->processFrame(frame, voiced);
        }
    }
    void feed(const std::vector<int16_t>& audio)
    {
        // Cuts the audio into 110-sample blocks, about 10 ms each; the last may be shorter.
        for (size_t at = 0; at < audio.size(); at += 110) {
            const int n = int(std::min<size_t>(110, audio.size() - at));
            recognizer->processBlock(audio.data() + at, n);
        }
    }

    std::unique_ptr<VoiceRecognizer> recognizer = std::make_unique<VoiceRecognizer>();
};

TEST_F(VoiceRecognizerTest, LoudVoicedFramesMakeAnUtteranceAfterTheHangover)
{
    // Twenty loud frames are the least that make an utterance, so 19 and 20 pin both sides of the
    // limit.
    struct Case
    {
        const char* name;
        int loudFrames;
        bool ready;
    } cases[] = {{"twenty loud frames", 20, true},
                 {"nineteen are discarded", 19, false},
                 {"a long one", 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recognizer->restart();
        recognizer->setOptions(1, 0);
        frames(10, 0.0f, false); // warm-up
        frames(c.loudFrames, 20.0f, true);
        EXPECT_TRUE(recognizer->isInSpeech());
        // Thirty quiet frames keep speech open and the 31st closes it. The frame count checked
        // below equals the loud frames alone, so the quiet tail is not part of the utterance.
        frames(30, 0.0f, false);
        EXPECT_TRUE(recognizer->isInSpeech()) << "the hangover lasts 31 frames";
        frames(1, 0.0f, false);
        EXPECT_FALSE(recognizer->isInSpeech());
        EXPECT_EQ(recognizer->isUtteranceReady(), c.ready);
        // Taking the utterance clears the ready flag; when it was discarded, the result is a
        // sequence that is not present.
        FeatureSequence utterance = recognizer->takeUtterance();
        EXPECT_EQ(utterance.isPresent(), c.ready);
        if (c.ready) {
            EXPECT_EQ(utterance.frameCount(), c.loudFrames);
        }
        EXPECT_FALSE(recognizer->isUtteranceReady());
    }
}

TEST_F(VoiceRecognizerTest, WarmUpAndPushToTalkHoldSpeechBack)
{
    recognizer->setOptions(1, 0);
    frames(10, 30.0f, true);
    EXPECT_FALSE(recognizer->isInSpeech()) << "the first 10 frames only fill the ring";
    frames(1, 30.0f, true);
    EXPECT_TRUE(recognizer->isInSpeech());

    recognizer->restart();
    // The first argument is the talk button, the second turns push-to-talk mode on. With the
    // button up, even 40 loud voiced frames do not start speech.
    recognizer->setOptions(0, 1); // push-to-talk mode, button up
    frames(40, 30.0f, true);
    EXPECT_FALSE(recognizer->isInSpeech());

    recognizer->setOptions(1, 1);
    frames(25, 30.0f, true);
    ASSERT_TRUE(recognizer->isInSpeech());
    recognizer->setOptions(0, 1); // released: the utterance ends at once
    // One frame after the release is enough, with no hangover. Its energy reads 0 although it
    // carried 30, and the 25 frames spoken before exceed the minimum of 20, so the utterance is
    // kept.
    frames(1, 30.0f, true);
    EXPECT_FALSE(recognizer->isInSpeech());
    EXPECT_EQ(recognizer->frameEnergy(), 0.0f);
    EXPECT_TRUE(recognizer->isUtteranceReady());
}

TEST_F(VoiceRecognizerTest, AWaitingUtteranceFreezesTheRing)
{
    recognizer->setOptions(1, 0);
    frames(10, 0.0f, false);
    frames(25, 20.0f, true);
    frames(31, 0.0f, false);
    ASSERT_TRUE(recognizer->isUtteranceReady());
    const int position = recognizer->writePosition();
    const int length = recognizer->utteranceLength();
    EXPECT_EQ(recognizer->loudFrameCount(), 25);
    const float noise = recognizer->noiseLevel();
    // While the utterance waits, new frames must not overwrite it, so position and length stand
    // still. The noise level and the current energy go on following the input.
    frames(5, 40.0f, true);
    EXPECT_EQ(recognizer->writePosition(), position);
    EXPECT_EQ(recognizer->utteranceLength(), length);
    EXPECT_NE(recognizer->noiseLevel(), noise);
    EXPECT_EQ(recognizer->frameEnergy(), 40.0f);

    float broken[13] = {};
    broken[12] = std::nanf("");
    recognizer->processFrame(broken, true);
    EXPECT_EQ(recognizer->writePosition(), position) << "non-finite energies are skipped";
}

TEST_F(VoiceRecognizerTest, AToneIsAnUtteranceAndNoiseIsNot)
{
    recognizer->setOptions(1, 0);
    // The silence before and after, 15 and 45 blocks, is longer than the 10 warm-up frames and the
    // 31 of the hangover, so the utterance can both start and end within the audio.
    std::vector<int16_t> audio = testaudio::silence(110 * 15);
    testaudio::append(audio, testaudio::voiced(110 * 40, 130.0));
    testaudio::append(audio, testaudio::silence(110 * 45));
    feed(audio);
    ASSERT_TRUE(recognizer->isUtteranceReady());
    FeatureSequence utterance = recognizer->takeUtterance();
    ASSERT_TRUE(utterance.isPresent());
    EXPECT_GE(utterance.frameCount(), 20);
    EXPECT_EQ(dtwDistance(utterance, utterance), 0.0f);

    recognizer->restart();
    recognizer->setOptions(1, 0);
    // Same layout as the tone, with noise in the middle: it is loud but not voiced, and loudness
    // alone must not start an utterance.
    std::vector<int16_t> hiss = testaudio::silence(110 * 15);
    testaudio::append(hiss, testaudio::noise(110 * 40, 6000.0));
    testaudio::append(hiss, testaudio::silence(110 * 45));
    feed(hiss);
    EXPECT_FALSE(recognizer->isUtteranceReady());
    EXPECT_FALSE(recognizer->takeUtterance().isPresent());
}

TEST_F(VoiceRecognizerTest, DisablingClearsSpeechAndReinitialises)
{
    recognizer->setOptions(1, 0);
    frames(10, 0.0f, false);
    frames(3, 30.0f, true);
    ASSERT_TRUE(recognizer->isInSpeech());
    recognizer->enabled = 0;
    // Speech is cleared by the next block, not by the flag itself; an empty one with a null
    // pointer will do.
    recognizer->processBlock(nullptr, 0);
    EXPECT_FALSE(recognizer->isInSpeech());
    recognizer->enabled = 1;
    const auto block = testaudio::silence(300); // longer than a frame: its last 256
    recognizer->processBlock(block.data(), 300);
    // Position 1 shows that the ring started afresh and that the 300 samples counted as one frame.
    // The noise level after that silent frame is 0.99 * 10 = 9.9.
    EXPECT_EQ(recognizer->writePosition(), 1);
    EXPECT_EQ(recognizer->noiseLevel(), 0.99f * 10.0f);
}

// A sequence of n frames whose values follow t.
FeatureSequence sequence(int n, float slope = 1.0f)
{
    // The slope scales how fast the values change with t, so two slopes give sequences of equal
    // length that drift apart.
    FeatureSequence s = FeatureSequence::allocate(n);
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < 39; ++c)
            s.frame(t)[c] = slope * float(t) + float(c % 3);
    return s;
}

TEST(DtwTest, DistancesOfSequences)
{
    // Lengths 10 and 19 still compare, 10 and 25 do not. A single frame is no match even with an
    // identical one.
    struct Case
    {
        const char* name;
        int a, b;
        bool noMatch;
    } cases[] = {
        {"itself", 12, 12, false},
        {"10 and 25 are too far apart", 10, 25, true},
        {"10 and 19 compare", 10, 19, false},
        {"empty", 0, 5, true},
        {"one frame each", 1, 1, true},
        {"beyond the work rows", 200, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureSequence a = sequence(c.a);
        FeatureSequence b = sequence(c.b);
        const float d = dtwDistance(a, b);
        // DtwNoMatch is itself a finite number, so callers must compare with it instead of testing
        // for infinity.
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_EQ(d == DtwNoMatch, c.noMatch);
        EXPECT_EQ(dtwDistance(b, a) == DtwNoMatch, c.noMatch);
    }
    FeatureSequence a = sequence(12);
    EXPECT_EQ(dtwDistance(a, a), 0.0f);
    // By the last frame, t = 11, slope 1.1 is off by 1.1 per value and slope 3 by 22, so the order
    // of the distances is clear.
    FeatureSequence near = sequence(12, 1.1f);
    FeatureSequence far = sequence(12, 3.0f);
    EXPECT_LT(dtwDistance(a, near), dtwDistance(a, far));
    // Skipped frames are not compared.
    FeatureSequence skipped = sequence(14);
    skipped.skipFrames(2);
    EXPECT_EQ(skipped.frameCount(), 12);
}

TEST(DtwTest, FrameDistanceWeighsDeltasTwiceAndIgnoresEnergy)
{
    float a[39] = {};
    float b[39] = {};
    // A large energy difference alone must leave the distance at 0. With the two values set below
    // it is sqrt(3 * 3 + 4 * 4) = 5.
    b[12] = 50.0f;
    EXPECT_EQ(frameDistance(a, b, 39), 0.0f);
    b[0] = 3.0f;
    b[13] = 2.0f; // counts as 4
    EXPECT_FLOAT_EQ(frameDistance(a, b, 39), 5.0f);
    EXPECT_EQ(frameDistance(nullptr, b, 39), 0.0f);
    EXPECT_EQ(frameDistance(a, b, 0), 0.0f);
}

} // namespace
