// Replays every input of the WAV reader fuzz corpus through the fuzz entry,
// in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include "fuzz/wav_fuzzer.cpp"

namespace {

using WavFuzzCorpus = TempWorkDir;

TEST_F(WavFuzzCorpus, EveryInputReadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 10);
}

} // namespace
