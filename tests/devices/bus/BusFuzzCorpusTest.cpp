// Replays every input of the device bus fuzz corpus through the fuzz entry.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include "fuzz/bus_fuzzer.cpp"

namespace {

TEST(BusFuzzCorpus, EveryInputIsHandledWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 10);
}

} // namespace
