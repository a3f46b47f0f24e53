/*
 * Checks listing, choosing and polling game controllers, with a virtual controller in place of
 * hardware. scan() refreshes the list, selectPreferred() puts a controller in use, and
 * processEvent() then returns its axes, or an empty map while none is in use.
 */
#include "VirtualController.h"

#include "host/SDLJoystick.h"

#include <gtest/gtest.h>

TEST(SDLJoystickTest, WithoutControllersTheListAndAxesAreEmpty)
{
    SDLJoystick joystick;
    EXPECT_TRUE(joystick.getCurrentAxes().isEmpty());
    EXPECT_TRUE(joystick.processEvent().isEmpty());
    EXPECT_TRUE(joystick.scan().isEmpty());
    EXPECT_FALSE(joystick.selectPreferred());
    EXPECT_TRUE(joystick.getCurrentAxes().isEmpty());
}

TEST(SDLJoystickTest, VirtualControllerAxesArePolledInAxisOrder)
{
    SDLJoystick joystick;
    joystick.scan();
    VirtualController pad(6, 2, 1);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();

    // The first scan ran before the controller was attached, so this one has to pick up the
    // change.
    const JoystickVector listed = joystick.scan();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].numAxes, 6);
    EXPECT_EQ(listed[0].numButtons, 2);
    EXPECT_EQ(listed[0].numHats, 1);
    EXPECT_EQ(listed[0].axes.keys(), QList<uint8_t>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(listed[0].handle, nullptr); // only the controller in use stays open

    ASSERT_TRUE(joystick.selectPreferred());
    EXPECT_EQ(joystick.currentJoystick().guid, listed[0].guid);
    // Both ends of the int16_t range and four distinct values between them, so swapped axes would
    // show.
    const int16_t positions[6] = {-32768, 0, 1, 12000, -5, 32767};
    for (int axis = 0; axis < 6; ++axis)
        pad.setAxis(axis, positions[axis]);
    pad.setButton(1, 1);
    const JoystickAxisMap axes = joystick.processEvent();
    EXPECT_EQ(axes.values(), QList<int16_t>({-32768, 0, 1, 12000, -5, 32767}));
    EXPECT_EQ(joystick.currentJoystick().buttons.value(1), 1);
    EXPECT_EQ(joystick.getCurrentAxes(), axes);

    pad.detach();
    // The poll itself notices the detached controller and drops it, without another scan.
    EXPECT_TRUE(joystick.processEvent().isEmpty());
    EXPECT_FALSE(joystick.hasController());
}

TEST(SDLJoystickTest, UnknownGuidLeavesNoControllerInUse)
{
    SDLJoystick joystick;
    joystick.setJoystick("not-a-guid");
    EXPECT_FALSE(joystick.hasController());
    EXPECT_TRUE(joystick.processEvent().isEmpty());
}
