/*
 * Gives each test its own folder and makes it the process's current folder, then moves back and
 * deletes it on teardown. The file helpers join paths to the stored folder, not the current one,
 * so they still work after enterSubfolder.
 */
#include "TempWorkDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

void TempWorkDir::SetUp()
{
    previousDir_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "rce-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir_ = pattern;
    fs::current_path(workDir_);
}

void TempWorkDir::TearDown()
{
    // Step out first, so the process is not left in a deleted folder.
    fs::current_path(previousDir_);
    std::error_code ignored;
    fs::remove_all(workDir_, ignored);
}

void TempWorkDir::writeFile(const std::string& relativePath, const std::string& contents)
{
    fs::path path = fs::path(workDir_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

void TempWorkDir::enterSubfolder(const std::string& relativePath)
{
    const fs::path folder = fs::path(workDir_) / relativePath;
    fs::create_directories(folder);
    fs::current_path(folder);
}

std::string TempWorkDir::readFile(const std::string& relativePath) const
{
    std::ifstream in(fs::path(workDir_) / relativePath, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}
