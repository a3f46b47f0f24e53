/*
 * Checks the Bluetooth switches and packet forwarding, whose state lives outside the tests, so
 * each test that turns something on turns it off again.
 */
#include "model/system/BluetoothServices.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(BluetoothServicesTest, ConfigEnabledFollowsTheModule)
{
    bleSetEnabled(true);
    EXPECT_TRUE(bleEnabled());
    EXPECT_TRUE(bleConfigEnabled());
    bleSetEnabled(false);
    EXPECT_FALSE(bleConfigEnabled());
}

TEST(BluetoothServicesTest, SettingsFlagIsIndependentOfTheModule)
{
    setBleSettingsFlag(true);
    EXPECT_FALSE(bleConfigEnabled());
    EXPECT_TRUE(bleSettingsFlag());
    setBleSettingsFlag(false);
    EXPECT_FALSE(bleSettingsFlag());
}

TEST(BluetoothServicesTest, ForwardedPacketsAreAccepted)
{
    const uint8_t packet[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(bleForwardPacket(packet, sizeof packet), 1);
    // A null packet of length 0 is accepted like the three-byte one.
    EXPECT_EQ(bleForwardPacket(nullptr, 0), 1);
}
