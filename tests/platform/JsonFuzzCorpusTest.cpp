// Replays every input of the JSON fuzz corpus through the fuzz entry; the
// sanitizers and the entry's own checks catch regressions.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include "fuzz/json_fuzzer.cpp"

namespace {

TEST(JsonFuzzCorpus, EveryInputParsesWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 10);
}

} // namespace
