/*
 * Checks the model's list of voice outputs and the flags of its audio player directly, without
 * files or ticks. Adding answers 0, or 1 once the list is full, and a lookup outside the list
 * gives a null pointer.
 */
#include "model/record/Model.h"

#include <gtest/gtest.h>

namespace {

class VoiceOutputsTest : public ::testing::Test
{
protected:
    Model model;
};

TEST_F(VoiceOutputsTest, NewVoiceOutputHasNoValueAndNoSwitch)
{
    ASSERT_EQ(model.addVoiceOutput(), 0);
    const VoiceTelemetry* output = model.voiceOutput(0);
    ASSERT_NE(output, nullptr);
    // EXPECT_EQ takes its arguments by reference, so the wider fields are copied into plain
    // variables first.
    const uint32_t sensorId = output->sensorId;
    const int16_t controlId = output->triggerSwitch.controlId;
    const int16_t threshold = output->triggerSwitch.threshold;
    EXPECT_EQ(sensorId, 0u);
    EXPECT_EQ(output->param, 0);
    EXPECT_EQ(output->kind & 0x0F, 1);
    EXPECT_EQ(controlId, 0);
    EXPECT_EQ(output->triggerSwitch.inputIndex, 0xFF);
    EXPECT_EQ(output->triggerSwitch.flags, 0x10);
    EXPECT_EQ(threshold, 4000);
    EXPECT_EQ(output->triggerSwitch.kind, -1);
}

TEST_F(VoiceOutputsTest, ListHoldsTenOutputs)
{
    for (int i = 0; i < VoiceTelemetry::MaxOutputs; ++i) {
        ASSERT_EQ(model.addVoiceOutput(), 0);
    }
    EXPECT_EQ(model.addVoiceOutput(), 1);
    EXPECT_EQ(model.voiceOutput(VoiceTelemetry::MaxOutputs), nullptr);
    EXPECT_EQ(model.voiceOutput(-1), nullptr);

    // Marks the fourth output, so that its move to index 2 can be seen once the one before it is
    // removed.
    model.voiceOutput(3)->param = 33;
    // Indexes just outside the list are ignored, and the count stays the same.
    model.removeVoiceOutput(VoiceTelemetry::MaxOutputs);
    model.removeVoiceOutput(-1);
    EXPECT_EQ(model.voiceOutputs.count(), VoiceTelemetry::MaxOutputs);
    model.removeVoiceOutput(2);
    EXPECT_EQ(model.voiceOutputs.count(), VoiceTelemetry::MaxOutputs - 1);
    EXPECT_EQ(model.voiceOutput(2)->param, 33);
}

TEST_F(VoiceOutputsTest, AudioPlayerSwitchesFollowTheirSourcesWhileAFolderIsSet)
{
    AudioPlayerSettings& player = model.audioPlayer;
    player.nextSwitch.assign(0, SwitchItem::KindAlwaysOn, false, false, true, false, 0, true);
    player.flags = AudioPlayerSettings::FlagContinue;
    model.updateAudioPlayerSwitches();
    EXPECT_EQ(player.flags, AudioPlayerSettings::FlagContinue) << "no folder: unchanged";

    player.path = "Music";
    // The flag is set beforehand to show that the update also clears it, since the Previous switch
    // has no source. The Continue flag does not come from a switch and has to survive.
    player.flags |= AudioPlayerSettings::FlagPreviousOn;
    model.updateAudioPlayerSwitches();
    EXPECT_EQ(player.flags, AudioPlayerSettings::FlagContinue | AudioPlayerSettings::FlagNextOn)
        << "Next always on, Previous not assigned";

    player.nextSwitch.assign(0, SwitchItem::KindAlwaysOn, true, false, true, false, 0, true);
    model.updateAudioPlayerSwitches();
    EXPECT_EQ(player.flags, AudioPlayerSettings::FlagContinue) << "reversed: off";
}

} // namespace
