/*
 * Covers the servo record, its runtime state, the mapping from output codes to function ids, and
 * the model's servo list. The model gives each position a record whose channel equals that
 * position, and the channel is what links a record to its runtime entry. Settings can therefore be
 * reset without breaking that link, as long as the channel is kept.
 */
#include "model/record/Model.h"
#include "model/record/ModelServo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct CodeCase
{
    int32_t code;
    int16_t functionId;
};

class SourceFunctionIdCases : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(SourceFunctionIdCases, NamesTheDrivingFunction)
{
    EXPECT_EQ(sourceFunctionId(GetParam().code), GetParam().functionId)
        << "code " << GetParam().code;
}

// The rows sit on the edges of the ranges: 42 still maps to itself, 43 and 256 give 0, 257 is
// mapped again, and 311 gives 0. Several codes may share a function, as 257 and 260 do, and 266
// gives 3 while 267 gives 2, so the id cannot be derived from the code by a fixed offset.
INSTANTIATE_TEST_SUITE_P(OutputCodes, SourceFunctionIdCases,
                         ::testing::Values(CodeCase{-1, 0}, CodeCase{0, 0}, CodeCase{1, 1},
                                           CodeCase{5, 5}, CodeCase{42, 42}, CodeCase{43, 0},
                                           CodeCase{256, 0}, CodeCase{257, 1}, CodeCase{260, 1},
                                           CodeCase{261, 6}, CodeCase{266, 3}, CodeCase{267, 2},
                                           CodeCase{274, 4}, CodeCase{278, 7}, CodeCase{279, 5},
                                           CodeCase{283, 10}, CodeCase{285, 11}, CodeCase{286, 13},
                                           CodeCase{287, 12}, CodeCase{288, 14}, CodeCase{303, 29},
                                           CodeCase{304, 0}, CodeCase{305, 33}, CodeCase{306, 34},
                                           CodeCase{307, 38}, CodeCase{308, 39}, CodeCase{309, 40},
                                           CodeCase{310, 37}, CodeCase{311, 0}));

TEST(ServoRecord, ResetRestoresEveryDefaultButTheChannel)
{
    ModelServo servo;
    servo.channel = 7;
    servo.servoCode = 270;
    servo.middle = -50;
    servo.maxPositive = 140;
    servo.maxNegativeLimit = -10;
    servo.delayNegative = 30;
    servo.curve[12] = 99;
    servo.offset = 1200;
    servo.flags = ModelServo::FlagReversed;

    servo.reset();

    ModelServo expected;
    expected.channel = 7;
    // The byte comparison also covers fields that are not named here, so a new field that reset
    // leaves unchanged fails as soon as this test gives it another value first.
    EXPECT_EQ(std::memcmp(&servo, &expected, sizeof(ModelServo)), 0);
    // The braces make a temporary int, so the macro binds no reference to the record's field.
    EXPECT_EQ(int{servo.servoCode}, ModelServo::Unassigned);
    EXPECT_EQ(int{servo.maxPositiveLimit}, 125);
    EXPECT_EQ(servo.flags, 0);
}

TEST(ServoRuntime, TestStartsAndStopsCentred)
{
    ServoRuntime live;
    live.testPosition = 900;

    live.startTest(50);
    EXPECT_EQ(int{live.testCycle}, 50);
    EXPECT_EQ(int{live.testPosition}, 0);
    EXPECT_EQ(live.testFlags, ServoRuntime::TestUpwards | ServoRuntime::TestRunning);
    EXPECT_TRUE(live.testRunning());

    // Stopping in a downward sweep shows that stopTest sets the upward bit again while it clears
    // the running bit, and that it brings the position back from -2500 to 0.
    live.testFlags &= ~ServoRuntime::TestUpwards; // sweeping down
    live.testPosition = -2500;
    live.stopTest();
    EXPECT_EQ(int{live.testCycle}, 0);
    EXPECT_EQ(int{live.testPosition}, 0);
    EXPECT_EQ(live.testFlags, ServoRuntime::TestUpwards);
    EXPECT_FALSE(live.testRunning());
}

TEST(ServoRuntime, FoundByTheRecordsChannel)
{
    auto model = std::make_unique<Model>();
    model->runtime.servos[5].output = -3100;
    model->runtime.servos[5].preCurveOutput = 2200;
    // The lookup goes through the record's channel, so the values written to runtime entry 5 are
    // found from the servo at position 5.
    const ServoRuntime& live = model->runtime.servo(*model->servo(5));
    EXPECT_EQ(live.output, -3100);
    EXPECT_EQ(live.preCurveOutput, 2200);
}

TEST(ServoList, ModelHasOneServoPerChannelInPosition)
{
    auto model = std::make_unique<Model>();
    // The loop dereferences every position, so a wrong count has to stop the test first.
    ASSERT_EQ(model->servos.count(), Model::DefaultServoCount);
    for (int i = 0; i < Model::DefaultServoCount; ++i) {
        ModelServo* servo = model->servo(i);
        ASSERT_NE(servo, nullptr);
        EXPECT_EQ(servo->channel, i);
        EXPECT_EQ(servo, &model->servos[static_cast<uint16_t>(i)]);
    }
}

TEST(ServoList, PositionOutsideTheListAnswersNullAndNeverGrows)
{
    auto model = std::make_unique<Model>(4);
    // With four servos, 4 is the first position past the end. The final count shows that a lookup
    // does not create the servo it fails to find.
    EXPECT_EQ(model->servo(4), nullptr);
    EXPECT_EQ(model->servo(-1), nullptr);
    EXPECT_EQ(model->servo(1000), nullptr);
    EXPECT_EQ(model->servos.count(), 4);
}

} // namespace
