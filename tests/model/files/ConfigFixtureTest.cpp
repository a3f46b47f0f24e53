#include "model/support/ModelFileTestSupport.h"
#include "model/system/BluetoothServices.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// The full settings fixture (tests/data/config/full-config.jsn) sets every
// key that a load takes away from its default, so a setting that the reader
// or the writer forgets changes the written file. Its volume controls read 0
// here (no control sources are installed), which keeps the volumes of 0 that
// the file holds.

namespace {

constexpr const char* ConfigFile = "Config.jsn";

// Runs in a fresh working folder with the languages en and de; puts back the
// shared state that loading the settings changes.
class ConfigFixtureTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        savedState = systemState();
        bleSetEnabled(false);
        setBleSettingsFlag(false);
        writeFile("Lang/de/lang.jsn", "[]");
        writeFile("Lang/en/lang.jsn", "[]");
    }
    void TearDown() override
    {
        setBleSettingsFlag(false);
        systemState() = savedState;
        appLocale().setLanguage("en", true);
        TempWorkDir::TearDown();
    }

    SystemState savedState;
};

TEST_F(ConfigFixtureTest, SavingTheLoadedSettingsWritesTheFileBack)
{
    const std::string fixture = dataFile("config", "full-config.jsn");
    writeFile(ConfigFile, fixture);
    auto config = std::make_unique<Config>();
    ASSERT_EQ(config->load(), ResultOk);

    std::remove(ConfigFile);
    config->markChanged();
    ASSERT_EQ(config->save(), ResultOk);
    EXPECT_EQ(firstDifference(readFile(ConfigFile), fixture), "");
}

} // namespace
