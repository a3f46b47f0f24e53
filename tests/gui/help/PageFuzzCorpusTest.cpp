// Replays every input of the page check's fuzz corpus through the fuzz entry.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#define LLVMFuzzerTestOneInput pageFuzzInput
#include "fuzz/page_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(PageFuzzCorpus, EveryPageIsScannedWithinTheLimits)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, pageFuzzInput), 10);
}

} // namespace
