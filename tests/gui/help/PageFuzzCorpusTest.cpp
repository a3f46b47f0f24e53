// Replays every input of the help page fuzz corpus through the fuzz entry.
#include "support/FreshGraphicsHeap.h"
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#define LLVMFuzzerTestOneInput pageFuzzInput
#include "fuzz/page_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using PageFuzzCorpus = TempWorkDir;

TEST_F(PageFuzzCorpus, EveryAcceptedPageOpensWithinTheBound)
{
    freshGraphicsHeap();
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, pageFuzzInput), 10);
}

} // namespace
