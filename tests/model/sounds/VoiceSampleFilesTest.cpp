/*
 * Writes sample files into a temporary working folder, lets VoiceCommandSet load them through its
 * ticks and checks what it holds, deletes and recognises. A sample is a row of frames with 39
 * floats each, 156 bytes per frame. The work is driven by matcherState: a load request or
 * startMatch sets it, and repeated ticks carry it on until the set has a result or is idle again.
 */
#include "support/TempWorkDir.h"

#include "audio/Dtw.h"
#include "model/record/Model.h"
#include "model/sounds/VoiceCommandSet.h"

#include <QLoggingCategory>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sample files in ./Voice/Samples, loaded the way the matcher's ticks do.
class VoiceSampleFilesTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        QLoggingCategory::setFilterRules("default.debug=false");
    }

    // A sample of `frames` frames whose values grow by `slope` per frame.
    static std::string sampleBytes(int frames, float slope = 1.0f)
    {
        std::vector<float> values(size_t(frames) * 39);
        // Index i / 39 is the frame and i % 39 the place in it: value 40 is place 1 of frame 1, so
        // it becomes slope + 0.01.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = slope * float(i / 39) + float(i % 39) * 0.01f;
        return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4);
    }
    void writeSample(const std::string& name, const std::string& bytes)
    {
        writeFile("Voice/Samples/" + name, bytes);
    }
    // Reads the settings-less set's samples through its ticks.
    void loadAll()
    {
        // Only the request is set here; the ticks do the reading. The limit of 100 ticks makes a
        // set that never becomes idle fail the check below instead of hanging the test.
        set->matcherState = VoiceCommandSet::StateLoadRequested;
        for (int i = 0; i < 100 && set->matcherState != VoiceCommandSet::StateIdle; ++i)
            set->tick(*model);
        ASSERT_EQ(set->matcherState, VoiceCommandSet::StateIdle);
    }
    // Uses the same formula as sampleBytes, so equal slope and length give the same features as
    // the file.
    static FeatureSequence utterance(int frames, float slope)
    {
        FeatureSequence s = FeatureSequence::allocate(frames);
        for (int t = 0; t < frames; ++t)
            for (int c = 0; c < 39; ++c)
                s.frame(t)[c] = slope * float(t) + float(c) * 0.01f;
        return s;
    }

    std::unique_ptr<VoiceCommandSet> set = std::make_unique<VoiceCommandSet>();
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(VoiceSampleFilesTest, NamesAndSizesDecideWhatLoads)
{
    struct Case
    {
        const char* name;
        int bytes;
        int command, sample; // -1: ignored
    } cases[] = {
        {"VC05-2.bin", 312, 4, 1},  {"VC01-1.bin", 156 * 20, 0, 0}, {"VC16-3.bin", 156, 15, 2},
        {"VC02x1.bin", 156, 1, 0},  {"VC17-1.bin", 156, -1, -1},    {"VC01-4.bin", 156, -1, -1},
        {"VC1-1.bin", 156, -1, -1}, {"VCab-1.bin", 156, -1, -1},    {"VC03-1.bin", 157, 2, -1},
        {"VC04-1.bin", 0, 3, -1},   {"VC06-1.binx", 156, -1, -1},   {"vc07-1.bin", 156, -1, -1},
    };
    // Sizes that are whole frames get real values, including the empty file; 157 bytes get filler,
    // as they must not load.
    for (const Case& c : cases)
        writeSample(c.name, c.bytes % 156 == 0 ? sampleBytes(c.bytes / 156)
                                               : std::string(size_t(c.bytes), 'x'));
    // A folder with a valid sample name must not be taken for a sample.
    std::filesystem::create_directories(workDir() + "/Voice/Samples/VC08-1.bin");
    loadAll();

    int present = 0;
    for (int command = 0; command < VoiceCommandSet::CommandCount; ++command)
        for (int k = 0; k < VoiceCommandSet::SamplesPerCommand; ++k)
            present += set->hasSample(command, k);
    // The four are VC05-2, VC01-1, VC16-3 and VC02x1, whose separator is not checked. The total
    // also proves that the refused names did not end up under another command, which the loop
    // below skips.
    EXPECT_EQ(present, 4);
    for (const Case& c : cases) {
        if (c.sample < 0)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set->hasSample(c.command, c.sample));
        EXPECT_EQ(set->sample(c.command, c.sample).frameCount(), c.bytes / 156);
    }
    // Frame 1 starts with slope 1 times 1 plus 0, which shows that the second frame was read from
    // its own place in the file.
    EXPECT_FLOAT_EQ(set->sample(4, 1).frame(1)[0], 1.0f);
}

TEST_F(VoiceSampleFilesTest, AMissingFolderLeavesTheSetIdle)
{
    loadAll();
    EXPECT_FALSE(set->hasSample(0, 0));
}

TEST_F(VoiceSampleFilesTest, DeletingACommandRemovesItsFiles)
{
    for (const char* name : {"VC01-1.bin", "VC01-2.bin", "VC01-3.bin", "VC02-1.bin"})
        writeSample(name, sampleBytes(2));
    loadAll();
    // Commands count from 0 here but from 1 in file names, so this deletes the VC01 files, both in
    // memory and on disk.
    set->deleteSamples(0);
    set->deleteSamples(7);  // no files: silent
    set->deleteSamples(99); // no such command
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(set->hasSample(0, k));
    EXPECT_TRUE(set->hasSample(1, 0));
    EXPECT_FALSE(std::filesystem::exists(workDir() + "/Voice/Samples/VC01-1.bin"));
    EXPECT_FALSE(std::filesystem::exists(workDir() + "/Voice/Samples/VC01-3.bin"));
    EXPECT_TRUE(std::filesystem::exists(workDir() + "/Voice/Samples/VC02-1.bin"));
    EXPECT_STREQ(VoiceCommandSet::sampleFileName(15, 2).c_str(), "VC16-3.bin");
    EXPECT_STREQ(VoiceCommandSet::label(0), "KEY");
    // The label uses the number counted from 0, unlike the file name VC16 of the same command.
    EXPECT_STREQ(VoiceCommandSet::label(15), "V15");
}

TEST_F(VoiceSampleFilesTest, CommandSearchComparesEnabledCommandsOnePerTick)
{
    writeSample("VC01-1.bin", sampleBytes(20, 5.0f)); // keyword: always compared
    writeSample("VC03-1.bin", sampleBytes(20, 1.0f)); // command 2
    writeSample("VC04-1.bin", sampleBytes(20, 1.0f)); // command 3, not enabled
    loadAll();
    // Bit 2 enables command 2. Command 3 has the same sample but no bit, so it must not be
    // compared or win.
    model->voiceRec.active = 1 << 2;

    set->startMatch(utterance(20, 1.0f), false);
    int ticks = 0;
    while (set->matcherState == VoiceCommandSet::StateCommandSearch && ticks < 100) {
        set->tick(*model);
        ++ticks;
    }
    EXPECT_EQ(ticks, 3) << "two comparisons, then the decision";
    EXPECT_EQ(set->recognisedCommand, 2);
    // A slot is the command times 3 plus the sample: command 2 has slot 6 for its first sample and
    // command 3 has slot 9, which stays absent.
    EXPECT_EQ(set->bestSlot(), 6);
    EXPECT_EQ(set->distance(9), VoiceCommandSet::AbsentDistance);
    EXPECT_LT(set->distance(6), set->distance(0));
    for (int i = 0; i < 30; ++i)
        set->tick(*model);
    EXPECT_EQ(set->recognisedCommand, -1) << "the result lasts 30 ticks";

    // Even a sample equal to the utterance is refused at this setting.
    set->sensitivity = 0; // nothing is close enough
    set->startMatch(utterance(20, 1.0f), false);
    for (int i = 0; i < 5; ++i)
        set->tick(*model);
    EXPECT_EQ(set->recognisedCommand, -1);
}

TEST_F(VoiceSampleFilesTest, KeywordCheckSkipsLeadingFramesOfALongerUtterance)
{
    writeSample("VC01-1.bin", sampleBytes(20, 1.0f));
    loadAll();
    // With true only the keyword is checked, and a match ends in its own state instead of a
    // recognised command.
    set->startMatch(utterance(20, 1.0f), true);
    for (int i = 0; i < 3; ++i)
        set->tick(*model);
    EXPECT_EQ(set->matcherState, VoiceCommandSet::StateKeywordRecognised);

    // The slope differs, so the first comparison fails, and the utterance is 20 frames longer than
    // the sample. The check goes on with later starting frames over further ticks and gives up
    // once none has matched.
    set->startMatch(utterance(40, 7.0f), true);
    for (int i = 0; i < 3; ++i)
        set->tick(*model);
    EXPECT_EQ(set->matcherState, VoiceCommandSet::StateKeywordCheck) << "10 frames skipped";
    for (int i = 0; i < 10; ++i)
        set->tick(*model);
    EXPECT_EQ(set->matcherState, VoiceCommandSet::StateIdle);
}

TEST_F(VoiceSampleFilesTest, LearningTargetAndWaiting)
{
    set->setTarget(1, 5);
    EXPECT_TRUE(set->isLearning());
    EXPECT_EQ(set->targetCommand(), 5);
    EXPECT_FALSE(set->isWaiting());
    // Ending the learning also brings the target back to 0, not to the -1 passed in.
    set->setTarget(0, -1);
    EXPECT_FALSE(set->isLearning());
    EXPECT_EQ(set->targetCommand(), 0);
}

} // namespace
