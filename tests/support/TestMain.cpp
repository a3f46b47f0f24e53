#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// Keeps every test away from the user's home and display, however the test
// program is started. Each process gets its own home, so tests running in
// parallel never share a settings store.
static std::filesystem::path isolateEnvironment()
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("rce-test-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("RCE_TEST_DATA", RCE_TEST_DATA, 0);
    return home;
}

int main(int argc, char** argv)
{
    const std::filesystem::path home = isolateEnvironment();
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
