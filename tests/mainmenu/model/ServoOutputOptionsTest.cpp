/*
 * Tests the list of outputs a channel can be assigned to, which is worked out from the model's
 * type, wing, tail and extra equipment. Entry 0 is the "..." choice with code 0, and the real
 * outputs follow in the order in which automatic assignment hands them out. The fixture builds a
 * new list for each query, so a test can change the model and ask again. Two free functions are
 * covered too: the fixed code of a channel and the entry a channel starts with.
 */
#include "mainmenu/model/ServoOutputOptions.h"

#include "mainmenu/model/ModelFunctionRules.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ServoOutputOptionsTest : public ::testing::Test
{
protected:
    std::vector<int> codes()
    {
        ServoOutputOptions options(*model);
        std::vector<int> out;
        for (int i = 0; i < options.count(); ++i)
            out.push_back(options.code(i));
        return out;
    }
    std::vector<std::string> labels()
    {
        // The list lives just for this call, so its names are copied into strings before it goes
        // away.
        ServoOutputOptions options(*model);
        std::vector<std::string> out;
        for (int i = 0; i < options.count(); ++i)
            out.push_back(options.names()[i]);
        return out;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

// One row of the aero table: the wing and tail types put into the model, and the full list of
// codes expected for them.
struct LayoutCase
{
    int32_t wing;
    int32_t tail;
    std::vector<int> codes;
};

TEST_F(ServoOutputOptionsTest, AeroOrderFollowsWingAndTail)
{
    // The order is not numeric: wing type 2 puts 261 between 257 and 258. Each row sets both
    // types, so nothing carries over from the row before.
    const LayoutCase cases[] = {
        {1, 0, {0, 271, 257, 258, 267, 265}},
        {4, 0, {0, 271, 257, 258, 261, 262, 259, 260, 267, 265}},
        {0, 1, {0, 271, 257, 267, 268}},
        {0, 3, {0, 271, 257, 267, 265, 266, 268}},
        {0, 4, {0, 271, 257, 258, 265}},
        {2, 5, {0, 271, 257, 261, 258}},
    };
    for (const LayoutCase& c : cases) {
        model->wingType = c.wing;
        model->tailType = c.tail;
        EXPECT_EQ(codes(), c.codes) << c.wing << "/" << c.tail;
    }
}

TEST_F(ServoOutputOptionsTest, LabelsAreNumberedFunctionLabelsOrBuiltInNames)
{
    model->wingType = 3;
    model->tailType = 3;
    model->motorCount = 2;
    model->gearServoCount = 1;
    model->airbrakeServoCount = 2;
    {
        // The block ends the edit as soon as the option is set, before the functions are brought
        // into line with the model.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGyro2, true);
    }
    ensureModelFunctions(*model);
    model->findFunction(FunctionId::Flaps)->label = "Camber flaps";
    ModelFunction user(FunctionId::FirstUser + 2);
    user.label = "Smoke";
    ASSERT_EQ(model->addFunction(user), 0);
    // The number is appended directly to the changed label, so "Camber flaps" becomes "Camber
    // flaps1" without a space. The user function has a single output and gets no number.
    EXPECT_EQ(labels(), (std::vector<std::string>{"...", "Throttle 1", "Throttle 2", "Ailerons 1",
                                                  "Camber flaps1", "Camber flaps2", "Ailerons 2",
                                                  "Elevator 1", "Rudder 1", "Rudder 2",
                                                  "Elevator 2", "Gyro sens2", "Gear 1",
                                                  "Airbrake 1", "Airbrake 2", "Smoke"}));
    // User outputs count up from 288, so the third user function, FirstUser + 2, has 290.
    EXPECT_EQ(codes().back(), 290);
}

TEST_F(ServoOutputOptionsTest, HeliSwashAndCopterOutputs)
{
    model->modelType = Model::TypeHelicopter;
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGovernor, true);
    }
    // The governor option adds 286, which comes after 287 at the end of the list.
    EXPECT_EQ(codes(), (std::vector<int>{0, 271, 281, 282, 283, 285, 287, 286}));
    EXPECT_EQ(labels()[2], "Swash (1F)");
    // The codes stay as they are and just the wording changes, first with the swash type and then
    // with the rotor direction.
    model->swashType = 1;
    EXPECT_EQ(labels()[4], "Swash (3B)");
    model->rotorDirection = 1;
    EXPECT_EQ(labels()[2], "Roll");
    EXPECT_EQ(labels()[4], "Collective");

    model = std::make_unique<Model>();
    model->modelType = Model::TypeMulticopter;
    model->gimbalMode = 2;
    model->gearServoCount = 1;
    // Gimbal mode 2 contributes 310, 307, 308 and 309 in that order, so index 8 is 309, the
    // gimbal's Y output; the gear follows it.
    EXPECT_EQ(codes(), (std::vector<int>{0, 271, 257, 267, 265, 310, 307, 308, 309, 275}));
    EXPECT_EQ(labels()[8], "Gimbal Y");
}

TEST_F(ServoOutputOptionsTest, FixedChannelsOfAFlybarlessUnit)
{
    // 0 means that a channel is not fixed. That holds for the default model and for the seventh
    // channel of the flybarless one.
    EXPECT_EQ(fixedChannelCode(*model, 0), 0);
    model->modelType = Model::TypeHelicopter;
    model->rotorDirection = 1;
    const int expected[] = {271, 281, 282, 283, 285, 287, 0};
    for (int channel = 0; channel < 7; ++channel)
        EXPECT_EQ(fixedChannelCode(*model, channel), expected[channel]) << channel;
}

TEST_F(ServoOutputOptionsTest, StartingOptionOfAChannel)
{
    ServoOutputOptions options(*model); // "...", motor, aileron, elevator, rudder
    struct Case
    {
        int16_t code;
        int channel;
        bool wizard;
        bool automatic;
        int expected;
    } const cases[] = {
        {267, 0, false, false, 3}, {999, 0, false, false, 0}, {-1, 0, false, false, 0},
        {-1, 1, true, false, 2},   {267, 1, true, false, 3},  {267, 1, false, true, 2},
        {-1, 4, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initialOptionIndex(options, c.code, c.channel, c.wizard, c.automatic), c.expected)
            << c.code << " " << c.channel;
}

} // namespace
