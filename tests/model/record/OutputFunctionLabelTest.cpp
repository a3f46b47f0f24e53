/*
 * Checks the text that outputFunctionLabel builds from an output code: a name followed by the
 * channel number in brackets. The name depends on the model type, the swash settings and the
 * labels of the model's functions, so each test sets these on the model before asking for a label.
 */
#include "model/record/Model.h"
#include "model/record/OutputCodes.h"
#include "model/tick/SwashMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class OutputFunctionLabelTest : public ::testing::Test
{
protected:
    // The channel is passed counting from 0 and shown counting from 1, so channel 4 appears as
    // (5).
    std::string label(int32_t code, int channel = 0)
    {
        String out;
        model->outputFunctionLabel(code, channel, out);
        // Converted to std::string so that EXPECT_EQ compares the characters and the result
        // outlives the local String.
        return out.c_str();
    }
    void addFunction(int16_t id, const char* name)
    {
        ModelFunction function(id);
        function.label = name;
        // A fatal failure here leaves only this helper; the calling test continues.
        ASSERT_EQ(model->addFunction(function), 0) << id;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(OutputFunctionLabelTest, BuiltInNamesPerModelType)
{
    // One code can read differently per type: 258 is Aileron 2 on an aircraft and Roll on a
    // multicopter. A code without a name for the type, such as 282 on an aircraft, gives just a
    // space and the channel.
    struct Case
    {
        int32_t type;
        int32_t code;
        int channel;
        const char* expected;
    } cases[] = {
        {Model::TypeAircraft, 256, 0, "... (1)"},
        {Model::TypeAircraft, 258, 2, "Aileron 2 (3)"},
        {Model::TypeAircraft, 262, 0, "Flap 2 (1)"},
        {Model::TypeAircraft, 266, 0, "Rudder 2 (1)"},
        {Model::TypeAircraft, 267, 4, "Elevator 1 (5)"},
        {Model::TypeAircraft, 272, 0, "Engine 2 (1)"},
        {Model::TypeHelicopter, 271, 0, "Throttle (1)"},
        {Model::TypeMulticopter, 271, 0, "Throttle (1)"},
        {Model::TypeMulticopter, 258, 1, "Roll (2)"},
        {Model::TypeMulticopter, 265, 1, "Yaw (2)"},
        {Model::TypeMulticopter, 268, 1, "Pitch (2)"},
        {Model::TypeAircraft, 276, 5, "Gear 2 (6)"},
        {Model::TypeAircraft, 280, 5, "Airbrake 2 (6)"},
        {Model::TypeHelicopter, 282, 1, "Swash 2 (2)"},
        {Model::TypeAircraft, 282, 1, " (2)"},
        {Model::TypeHelicopter, 285, 0, "Yaw (1)"},
        {Model::TypeHelicopter, 286, 0, "Governor (1)"},
        {Model::TypeHelicopter, 287, 0, "Gyro sens. (1)"},
        {Model::TypeAircraft, 290, 0, " (1)"},
        {Model::TypeAircraft, 304, 0, " (1)"},
        {Model::TypeAircraft, 305, 0, "Gyro sens.2 (1)"},
        {Model::TypeMulticopter, 309, 7, "Gimbal Y (8)"},
        {Model::TypeMulticopter, 310, 0, "Mode (1)"},
        {Model::TypeAircraft, 311, 0, " (1)"},
    };
    for (const Case& c : cases) {
        model->modelType = c.type;
        EXPECT_EQ(label(c.code, c.channel), c.expected) << c.code;
    }
}

TEST_F(OutputFunctionLabelTest, FunctionLabelsReplaceTheBuiltInNames)
{
    addFunction(FunctionId::Rudder, "Seitenruder"); // 11 characters: no space
    addFunction(FunctionId::Elevator, "Elev");
    addFunction(FunctionId::FirstUser + 1, "Smoke");
    addFunction(FunctionId::GimbalYaw, "Pan");
    // Code 266 is the second rudder output, so a 2 follows the label. User and gimbal labels below
    // get no such number.
    EXPECT_EQ(label(266, 1), "Seitenruder2 (2)");
    EXPECT_EQ(label(268, 1), "Elev 2 (2)");
    EXPECT_EQ(label(OutputCode::FirstUser + 1, 3), "Smoke (4)");
    EXPECT_EQ(label(309, 0), "Pan (1)");
}

TEST_F(OutputFunctionLabelTest, AnEmptyFunctionLabelKeepsTheBuiltInOrShortName)
{
    addFunction(FunctionId::Elevator, "");
    addFunction(FunctionId::FirstUser + 2, "");
    EXPECT_EQ(label(268, 1), "Elevator 2 (2)");
    // A user function has no built-in name and falls back to its short name, which counts from 1:
    // offset 2 gives U3.
    EXPECT_EQ(label(OutputCode::FirstUser + 2, 0), "U3 (1)");
}

TEST_F(OutputFunctionLabelTest, UnmixedOrExternalHeliSwashUsesTheCyclicNames)
{
    model->modelType = Model::TypeHelicopter;
    model->swashType = SwashType::Unmixed;
    EXPECT_EQ(label(281), "Roll (1)");
    EXPECT_EQ(label(283), "Collective (1)");
    EXPECT_EQ(label(284), " (1)");
    model->swashType = SwashType::FreeAngle;
    // Together with FreeAngle this also selects the cyclic names, so code 282 shows the
    // HeliElevator label and not Swash 2.
    model->rotorDirection = 1;
    addFunction(FunctionId::HeliElevator, "Nick");
    EXPECT_EQ(label(282), "Nick (1)");
}

} // namespace
