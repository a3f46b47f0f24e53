// Replays every input of the telemetry description fuzz corpus through the
// fuzz entry, in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

// The bus corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput telemetryFuzzInput
#include "fuzz/telem_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using TelemetryFuzzCorpus = TempWorkDir;

TEST_F(TelemetryFuzzCorpus, EveryDescriptionDecodesWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "telem"), telemetryFuzzInput), 5);
}

} // namespace
