#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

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

// A process runs many tests (a shard of its program): each starts with the
// home as empty as the first one found it.
class EmptyHomeBeforeEachTest : public ::testing::EmptyTestEventListener
{
public:
    explicit EmptyHomeBeforeEachTest(std::filesystem::path home) : home_(std::move(home)) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(home_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        std::filesystem::create_directories(home_ / ".config", ignored);
    }

private:
    std::filesystem::path home_;
};

int main(int argc, char** argv)
{
    const std::filesystem::path home = isolateEnvironment();
    QLocale::setDefault(QLocale::c());
    setProgramFolder(RCE_PROGRAM_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyHomeBeforeEachTest(home));
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
