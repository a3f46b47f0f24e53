// Replays every input of the device description fuzz corpus through the fuzz
// entry, in a working folder of its own.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

// The bus corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput descriptionFuzzInput
#include "fuzz/description_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using DescriptionFuzzCorpus = TempWorkDir;

TEST_F(DescriptionFuzzCorpus, EveryInputIsHandledWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_DESC_CORPUS_DIR, descriptionFuzzInput), 7);
}

} // namespace
