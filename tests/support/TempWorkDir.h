#pragma once

#include <gtest/gtest.h>

#include <string>

// Test fixture that runs each test inside a fresh temporary working folder
// (the firmware resolves every path against the current folder) and goes
// back to the previous folder afterwards.
class TempWorkDir : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of the temporary working folder.
    const std::string& workDir() const { return workDir_; }
    // Writes a file relative to the working folder, creating its folders.
    void writeFile(const std::string& relativePath, const std::string& contents);
    // Reads a file relative to the working folder; empty when missing.
    std::string readFile(const std::string& relativePath) const;
    // Makes a new folder below the temporary one the working folder, so that
    // paths climbing out of it still land in the temporary folder. workDir(),
    // writeFile and readFile stay with the temporary folder.
    void enterSubfolder(const std::string& relativePath);

private:
    std::string workDir_;
    std::string previousDir_;
};
