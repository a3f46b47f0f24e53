/*
 * Checks the fixed battery reading, the changed mark set by a new date, and the clock's starting
 * year.
 */
#include "model/system/Config.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(ConfigClockBattery, BatteryIsTheEmulatedFixedVoltage)
{
    BatteryInfo battery;
    appConfig().txBatteryStatus(&battery);
    EXPECT_EQ(battery.voltage, 380);
    EXPECT_EQ(battery.minimum, 300);
    // Integer division: 5500 / 85 gives 64.
    EXPECT_EQ(battery.percent, (380 - 325) * 100 / 85);
    EXPECT_EQ(battery.current, 0);
}

TEST(ConfigClockBattery, SettingTheDateMarksTheSettingsChanged)
{
    Config& config = appConfig();
    config.clearChanged();
    config.setDateTime(0);
    EXPECT_TRUE(config.isChanged());
    // The settings object is shared, so the mark is not left behind.
    config.clearChanged();
}

TEST(ConfigClockBattery, RtcSecondsCountFromTheYear2000)
{
    // 2024-01-01 in seconds since 2000; any host clock of this program is later.
    EXPECT_GT(rtcSeconds(), 757382400u);
}
