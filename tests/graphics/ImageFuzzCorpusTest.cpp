// Replays every input of the image loader fuzz corpus through the fuzz entry,
// in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include "fuzz/image_fuzzer.cpp"

namespace {

using ImageFuzzCorpus = TempWorkDir;

TEST_F(ImageFuzzCorpus, EveryInputLoadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 10);
}

} // namespace
