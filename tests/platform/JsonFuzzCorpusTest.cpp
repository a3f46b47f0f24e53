// Replays every input of the JSON fuzz corpus through the fuzz entry; the
// sanitizers and the entry's own checks catch regressions.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../fuzz/json_fuzzer.cpp"

namespace {

TEST(JsonFuzzCorpus, EveryInputParsesWithoutFault)
{
    namespace fs = std::filesystem;
    const fs::path folder = RCE_FUZZ_CORPUS_DIR;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int inputs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
            0);
        ++inputs;
    }
    EXPECT_GE(inputs, 10);
}

} // namespace
