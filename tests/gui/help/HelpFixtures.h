#pragma once

#include <filesystem>
#include <string>

// Copies the help fixtures of tests/data/help to ./Help/en of the working folder.
inline void installHelpFixtures(const std::string& workDir)
{
    namespace fs = std::filesystem;
    const fs::path pages = fs::path(workDir) / "Help" / "en";
    fs::create_directories(pages);
    fs::copy(fs::path(RCE_TEST_DATA) / "help", pages, fs::copy_options::recursive);
}
