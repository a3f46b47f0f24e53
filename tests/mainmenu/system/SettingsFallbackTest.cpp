/*
 * Checks how readSettings recovers when Config.jsn is damaged or absent. Each test first works out
 * what the built-in file looks like after one load and save, then loads contrary settings, spoils
 * or removes the file and calls readSettings. The settings object outlives a test, so the fixture
 * keeps its state as text in SetUp and loads it back in TearDown.
 */
#include "SystemTestSupport.h"

#include "mainmenu/system/SystemLoads.h"
#include "platform/ResultCode.h"

#include <string>

namespace {

// Reading settings that cannot be read: the file is kept as Config.jsn.bak,
// the built-in default file takes over and is written at once.
class SettingsFallbackTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        before = settingsNow();
    }
    void TearDown() override
    {
        // The text is loaded back through a file in the working folder, so this comes before the
        // base class tears that folder down.
        restoreSettings(before);
        SystemFixture::TearDown();
    }

    // Config.jsn as the settings now write it.
    std::string savedSettings()
    {
        appConfig().markChanged();
        EXPECT_EQ(appConfig().save(), 0);
        return folder.readFile("Config.jsn");
    }
    // Settings as far from the built-in ones as the fixture file takes them.
    void loadContrarySettings()
    {
        std::ifstream in(std::string(RCE_TEST_DATA) + "/config/full-config.jsn", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        folder.writeFile("Config.jsn", text.str());
        ASSERT_EQ(appConfig().load(), 0);
        // The recovery has to end with 1 here, so the test starts from the other value; a setting
        // left untouched would show.
        appConfig().setReverseNavigation(false);
    }

    std::string before;
};

TEST_F(SettingsFallbackTest, UnreadableSettingsAreKeptAndTheBuiltInFileIsWrittenAtOnce)
{
    copyResource("Config.jsn");
    const std::string builtin = folder.readFile("Config.jsn");
    loadContrarySettings();
    // The contrary values are still in memory when the built-in file is loaded, as they are in
    // each case below, so the expected text and the recovered one start from the same state.
    folder.writeFile("Config.jsn", builtin);
    ASSERT_EQ(appConfig().load(), 0);
    const std::string builtinSaved = savedSettings();

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string("\x9f\x03\xfe\x00{\"rev-Navig\x11\n\x80", 14)},
        {"empty", ""},
        {"truncated", builtin.substr(0, builtin.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadContrarySettings();
        folder.writeFile("Config.jsn", c.bytes);

        EXPECT_NE(readSettings(3), ResultOk);

        EXPECT_EQ(folder.readFile("Config.jsn.bak"), c.bytes);
        EXPECT_EQ(folder.readFile("Config.jsn"), builtinSaved) << "written at once";
        const Config& config = appConfig();
        // Checked before savedSettings below, which sets the change flag itself.
        EXPECT_FALSE(config.isChanged());
        EXPECT_EQ(config.reverseNavigation, 1) << "Up and Down as the built-in file has them";
        EXPECT_STREQ(config.languageCode, "en");
        EXPECT_STREQ(config.systemSoundName(0), "T_DING.WAV");
        EXPECT_EQ(config.backlightMode, 2);
        EXPECT_EQ(config.colorScheme, 1);
        EXPECT_EQ(config.warnVoltage(), 340);
        EXPECT_EQ(config.ppmType, 0);
        EXPECT_EQ(savedSettings(), builtinSaved) << "every setting as the built-in file's";
        EXPECT_EQ(readSettings(3), ResultOk) << "the next start reads them";
    }
}

TEST_F(SettingsFallbackTest, MissingSettingsAreWrittenFromTheBuiltInFile)
{
    loadContrarySettings();
    copyResource("Config.jsn");
    ASSERT_EQ(appConfig().load(), 0);
    const std::string builtinSaved = savedSettings();
    loadContrarySettings();
    // loadContrarySettings has just written this file, so it must go for the open to fail.
    std::filesystem::remove(std::filesystem::path(folder.workDir()) / "Config.jsn");

    EXPECT_EQ(readSettings(3), ResultOpenFailed);

    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(folder.workDir()) / "Config.jsn.bak"));
    EXPECT_EQ(folder.readFile("Config.jsn"), builtinSaved);
}

} // namespace
