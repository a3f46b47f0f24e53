// Replays every input of the telemetry log reader's fuzz corpus through the
// fuzz entry, in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include "fuzz/log_fuzzer.cpp"

namespace {

using LogFuzzCorpus = TempWorkDir;

TEST_F(LogFuzzCorpus, EveryInputReadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 10);
}

} // namespace
