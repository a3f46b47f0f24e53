/*
 * Gives Lua system tests a known starting state and a way to read what a chunk prints. SetUp
 * copies the controls and a fixed set of settings after the host has started, and TearDown writes
 * them back before the host shuts down. A setting that is not in SavedSettings stays as the test
 * leaves it, so such a test has to restore it itself.
 */
#pragma once

#include "LuaTestHost.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/system/Config.h"
#include "support/FreshSystemState.h"

#include <gtest/gtest.h>

#include <string>

// A Lua state whose tests change the settings, the running model, the
// shared state words and the device registry; TearDown puts them back.
class LuaSystemTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        Config& config = appConfig();
        savedControls = config.controls;
        // The values fill SavedSettings by position, so this list and the struct's fields must
        // keep the same order.
        saved = {config.wirelessMode, config.soundEnabled,       config.soundVolume,
                 config.colorScheme,  config.backlightIntensity, config.backlightMode,
                 config.cpuLimit,     config.transmitterMode,    config.rf900HighPower};
        resetSystemState();
        deviceRegistry().reset(true);
    }

    void TearDown() override
    {
        Config& config = appConfig();
        config.controls = savedControls;
        config.wirelessMode = saved.wirelessMode;
        config.soundEnabled = saved.soundEnabled;
        config.soundVolume = saved.soundVolume;
        config.colorScheme = saved.colorScheme;
        config.backlightIntensity = saved.backlightIntensity;
        config.backlightMode = saved.backlightMode;
        config.cpuLimit = saved.cpuLimit;
        config.transmitterMode = saved.transmitterMode;
        config.rf900HighPower = saved.rf900HighPower;
        // Restoring the settings must not count as a change, so the flag is cleared after the last
        // write.
        config.clearChanged();
        resetSystemState();
        deviceRegistry().reset(true);
        LuaTestHost::TearDown();
    }

    // What a chunk writes to standard output; the chunk must not fail.
    std::string printed(const std::string& chunk)
    {
        testing::internal::CaptureStdout();
        const std::string error = run(chunk);
        const std::string out = testing::internal::GetCapturedStdout();
        // The check comes after the capture has ended, so a failure message reaches the real
        // output and not the captured text.
        EXPECT_EQ(error, "") << chunk;
        return out;
    }

private:
    struct SavedSettings
    {
        int32_t wirelessMode;
        uint8_t soundEnabled;
        uint8_t soundVolume;
        uint8_t colorScheme;
        int16_t backlightIntensity;
        int32_t backlightMode;
        uint8_t cpuLimit;
        int32_t transmitterMode;
        uint8_t rf900HighPower;
    };
    SavedSettings saved{};
    PhysicalControlTable savedControls;
};
