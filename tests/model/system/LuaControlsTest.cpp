/*
 * Checks how a Lua control moves towards its target and how two model file sections, Lua-Ctrl and
 * Controls, read and write. The slew tests set a target with a transition time and mode, then call
 * slew with 20 ms ticks and compare the value. The file tests turn a model into text, or supply
 * their own text, and read it into a Model. The Controls tests also depend on the shared
 * appConfig(), which supplies the transmitter's own layout.
 */
#include "model/record/LuaControl.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a control that slew will move; without the registered flag the value would stay where it
// is.
LuaControlRuntime registered(float value)
{
    LuaControlRuntime control;
    control.registered = true;
    control.value = value;
    return control;
}

TEST(LuaControlSlew, LinearRampCrossesTheFullRangeInTheTransitionTime)
{
    LuaControlRuntime control = registered(0.0f);
    // The time covers the whole span from -1 to 1, so a 20 ms tick moves 2 * 20 / 1000 = 0.04 and
    // going from 0 to 1 takes 25 ticks.
    control.setTarget(1.0f, 1000, 0);
    control.slew(20);
    EXPECT_NEAR(control.value, 0.04f, 1e-6f);
    for (int tick = 1; tick < 24; ++tick) {
        control.slew(20);
    }
    EXPECT_LT(control.value, 1.0f);
    control.slew(20);
    EXPECT_FLOAT_EQ(control.value, 1.0f);
    control.slew(20);
    EXPECT_FLOAT_EQ(control.value, 1.0f); // never beyond the target
}

TEST(LuaControlSlew, LinearRampDownStopsAtTarget)
{
    LuaControlRuntime control = registered(0.1f);
    // One step of 0.4 from 0.1 would land on -0.3, so this passes only if the step is cut off at
    // the target.
    control.setTarget(0.0f, 100, 0);
    control.slew(20); // step 0.4
    EXPECT_FLOAT_EQ(control.value, 0.0f);
}

TEST(LuaControlSlew, SmoothingMovesAFifthOfTheDistance)
{
    LuaControlRuntime control = registered(0.0f);
    control.setTarget(1.0f, 80, 1);
    control.slew(20);
    EXPECT_NEAR(control.value, 0.2f, 1e-6f);
    // The second tick takes a fifth of the remaining 0.8, giving 0.2 + 0.16 = 0.36.
    control.slew(20);
    EXPECT_NEAR(control.value, 0.36f, 1e-6f);
}

TEST(LuaControlSlew, ZeroTimeJumpsAndUnregisteredStays)
{
    LuaControlRuntime control = registered(0.0f);
    // With a time of 0 the value is in place as soon as setTarget returns, with no tick needed.
    control.setTarget(-0.5f, 0, 0);
    EXPECT_FLOAT_EQ(control.value, -0.5f);

    LuaControlRuntime idle;
    // The fields are filled in directly, so a target and a time are waiting and the missing
    // registration alone holds the value.
    idle.target = 1.0f;
    idle.transitionTime = 100;
    idle.slew(20);
    EXPECT_FLOAT_EQ(idle.value, 0.0f);
}

TEST(LuaControlFile, RoundTripKeepsClaims)
{
    Model model;
    model.luaControls[2].ownerAppId = 1234;
    model.luaControls[2].index = 3;
    model.luaControls[2].label = "Gear";
    // Three bytes take in the terminating zero after "GR".
    std::memcpy(model.luaControls[2].shortLabel, "GR", 3);
    Model loaded;
    ASSERT_EQ(readText(loaded, writeText(model)), 0);
    const LuaControl& read = loaded.luaControls[2];
    EXPECT_EQ(read.ownerAppId, 1234);
    EXPECT_EQ(read.index, 3);
    EXPECT_STREQ(read.label.c_str(), "Gear");
    EXPECT_STREQ(read.shortLabel, "GR");
}

TEST(LuaControlFile, MalformedElementStopsReading)
{
    Model model;
    // This marker shows later that the malformed second element left its slot untouched.
    model.luaControls[1].ownerAppId = 77;
    const std::string text = R"({"Lua-Ctrl": {"Type": "Lua-Ctrl", "Data": [
        [5, 1, "One", "ABCDEF"], [6, 2, "Two"], [7, 3, "Three", "T"]]}})";
    // The second element lacks its fourth entry, so reading ends there: slot 0 is filled, with
    // "ABCDEF" cut to "ABC", and the well-formed third element never reaches slot 2.
    readText(model, text);
    EXPECT_EQ(model.luaControls[0].ownerAppId, 5);
    EXPECT_STREQ(model.luaControls[0].shortLabel, "ABC");
    EXPECT_EQ(model.luaControls[1].ownerAppId, 77);
    EXPECT_EQ(model.luaControls[2].ownerAppId, 0);
}

} // namespace

namespace {

class ControlsSectionTest : public ::testing::Test
{
protected:
    // The setting lives in the shared configuration, so a changed type would otherwise carry over
    // into later tests.
    void TearDown() override { appConfig().switchTypes[0] = Config::DefaultControlType; }
    Model model;
};

TEST_F(ControlsSectionTest, EmptySetupListWritesTheTransmitterLayout)
{
    int present = 0;
    for (const PhysicalControl& control : appConfig().controls.controls) {
        present += control.isPresent() ? 1 : 0;
    }
    Model loaded;
    ASSERT_EQ(readText(loaded, writeText(model)), 0);
    EXPECT_EQ(loaded.controlSetups.count(), present);
    EXPECT_EQ(loaded.preflightMask, 0u);
}

TEST_F(ControlsSectionTest, DifferentTypeSetsThePreflightMaskBit)
{
    const PhysicalControl* slot8 = appConfig().controls.at(8);
    ASSERT_TRUE(slot8->isPresent());
    // The file asks for type 3 while the transmitter is now set to a three-position switch, and
    // this mismatch is what sets the mask bit.
    appConfig().switchTypes[0] = PhysicalControl::TypeThreePosition;
    const int16_t id = slot8->id;
    const std::string text =
        "{\"Controls\": {\"Type\": \"Controls\", \"Data\": [{\"ID\": " + std::to_string(id) +
        ", \"Con-Type\": 3, \"Req-Pos\": 9, \"Sw-On\": 100}, {\"ID\": 999}]}}";
    ASSERT_EQ(readText(model, text), 0);
    EXPECT_EQ(model.preflightMask, 1u << (id % 32));
    // The entry with ID 999 matches no control and is dropped without an error.
    ASSERT_EQ(model.controlSetups.count(), 1);
    const ModelControlSetup& setup = model.controlSetups[0];
    const int32_t conType = setup.conType;
    const int32_t reqPos = setup.reqPos;
    const int16_t swOn = setup.swOn;
    EXPECT_EQ(conType, 3);
    EXPECT_EQ(reqPos, 3);
    EXPECT_EQ(swOn, 3000); // without "Sw-Off" both keep their defaults
}

} // namespace
