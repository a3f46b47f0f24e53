// Replays every input of the data analyzer's and the image slideshow's
// settings fuzz corpora through their fuzz entries, in a temporary working
// folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

// The log corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput analyzerFuzzInput
#include "fuzz/analyzer_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput slideShowFuzzInput
#include "fuzz/slideshow_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using SettingsFilesFuzzCorpus = TempWorkDir;

TEST_F(SettingsFilesFuzzCorpus, EveryAnalyzerFileReadsSavesAndReadsBack)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "analyzer"), analyzerFuzzInput),
              5);
}

TEST_F(SettingsFilesFuzzCorpus, EverySlideShowFileReadsStoresAndReadsBack)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "slideshow"), slideShowFuzzInput),
              5);
}

} // namespace
