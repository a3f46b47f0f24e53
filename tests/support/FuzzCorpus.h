#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs every file of a fuzz corpus folder through the fuzz entry, expecting
// 0 from each; returns the number of inputs (the sanitizers and the entry's
// own checks catch faults).
inline int replayFuzzCorpus(const std::filesystem::path& folder,
                            int (*entry)(const uint8_t* data, size_t size))
{
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    int inputs = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        if (!file.is_regular_file()) {
            continue;
        }
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    return inputs;
}

// The corpus folder `name` beside `corpusFolder` (a test program knows the
// path of one corpus).
inline std::filesystem::path siblingCorpus(const char* corpusFolder, const char* name)
{
    return std::filesystem::path(corpusFolder).parent_path() / name;
}
