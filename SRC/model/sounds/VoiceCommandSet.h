#pragma once

#include "audio/FeatureSequence.h"
#include "platform/FileLayer.h"
#include "platform/JsonValue.h"
#include "platform/String.h"

#include <cstdint>

class JsonDoc;
class Model;

// The voice commands common to all models, as the settings keep them: 16
// command names (0 is the keyword, "KEY"; 1..15 are "V01".."V15"), up to
// three recorded samples per command in ./Voice/Samples/VC<nn>-<k>.bin, the
// sensitivity and the volume, and the matcher that compares a captured
// utterance with the samples and keeps the recognised command for a while.
// Which commands a model enables is the model's own (Model::voiceRec).
//
// Firmware thread only.
class VoiceCommandSet
{
public:
    static constexpr int CommandCount = 16;
    static constexpr int SamplesPerCommand = 3;
    static constexpr int SlotCount = CommandCount * SamplesPerCommand;
    static constexpr int NameLength = 15;
    static constexpr const char* SampleFolder = "./Voice/Samples";
    static constexpr float AbsentDistance = 10000.0f;

    enum MatcherState : uint8_t
    {
        StateConstructed = 0,
        StateLoadRequested = 1,
        StateLoading = 2,
        StateIdle = 3,
        StateCommandSearch = 4,
        StateKeywordCheck = 5,
        StateKeywordRecognised = 6,
    };

    VoiceCommandSet();
    ~VoiceCommandSet();
    VoiceCommandSet(const VoiceCommandSet&) = delete;
    VoiceCommandSet& operator=(const VoiceCommandSet&) = delete;

    // Reads "VoiceSens" and "VoiceVol" (clamped 0..255) and "VoiceRec" (the
    // first 16 names) from the members of the settings object; absent keys
    // keep the values. Requests the loading of the samples. Returns 0.
    int readConfig(JsonObject* members);
    // Writes "VoiceSens", "VoiceVol" and "VoiceRec" (all 16 names) as members
    // of the open settings object; returns the writer's result.
    int writeConfig(JsonDoc& writer) const;

    // "KEY" for command 0, "V01".."V15" for the others.
    static const char* label(int command);
    // The sample file name "VC<command + 1>-<sample + 1>.bin".
    static String sampleFileName(int command, int sample);

    const String& name(int command) const { return names_[command]; }
    String* nameAt(int command)
    {
        return command >= 0 && command < CommandCount ? &names_[command] : nullptr;
    }
    const FeatureSequence& sample(int command, int k) const { return samples_[command][k]; }
    bool hasSample(int command, int k) const { return samples_[command][k].isPresent(); }
    // The last distance of slot 3 * command + k.
    float distance(int slot) const { return distances_[slot]; }

    // Learning on (a learn screen is open) for a command, or off for a
    // negative command; the waiting mark and the next sample start over.
    void setTarget(int learning, int command);
    bool isWaiting() const { return learning_ && waiting_; }
    bool isLearning() const { return learning_ != 0; }
    int targetCommand() const { return target_; }
    int nextSample() const { return nextSample_; }

    // Forgets the command's samples and deletes their files (missing files
    // are no error).
    void deleteSamples(int command);
    // One loading step: opens ./Voice/Samples (state 1), then loads one valid
    // sample file per call (state 2) until the listing ends (state 3).
    // Files of another name, of a size that is no multiple of 156 or that
    // cannot be read whole are passed over.
    void loadSamples();
    // One matcher step (the loading steps, the result timer, one comparison
    // of the captured utterance per call); `model` tells which commands are
    // enabled.
    void tick(const Model& model);
    // Hands the set an utterance to match: a command search, or the keyword
    // check when `keyword`.
    void startMatch(FeatureSequence utterance, bool keyword);

    float bestDistance() const { return bestDistance_; }
    int bestSlot() const { return bestSlot_; }

    uint8_t sensitivity = 50;
    uint8_t volume = 50;
    uint8_t matcherState = StateConstructed;
    // The command recognised last (0..15), -1 while none is.
    int32_t recognisedCommand = -1;

private:
    // Loads the listing entry when its name and size make a sample.
    void loadSampleFile(const FileInfo& entry);
    void searchStep(const Model& model);
    void keywordStep();
    // Compares one slot, or passes an absent one; false when the slot was
    // compared (the call ends there).
    bool compareOrPass(int slot, bool takesPart);
    void finishSearch();
    void finishKeywordCheck();
    void closeListing();

    String names_[CommandCount];
    FeatureSequence samples_[CommandCount][SamplesPerCommand];
    float distances_[SlotCount] = {};
    DirHandle listing_ = nullptr;
    uint8_t waiting_ = 0;
    uint8_t learning_ = 0;
    uint8_t target_ = 0;
    uint8_t nextSample_ = 0;
    FeatureSequence captured_;
    float bestDistance_ = AbsentDistance;
    int32_t bestSlot_ = 0;
    int32_t compareSlot_ = 0;
    int16_t resultTimer_ = 0;
    int16_t keywordTimer_ = 0;
};
