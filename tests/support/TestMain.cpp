#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <string>

// Keeps every test away from the user's home and display, however the test
// program is started.
static void isolateEnvironment()
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "rce-test-home";
    std::filesystem::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("RCE_TEST_DATA", RCE_TEST_DATA, 0);
}

int main(int argc, char** argv)
{
    isolateEnvironment();
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
