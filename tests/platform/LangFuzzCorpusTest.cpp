// Replays every input of the language file fuzz corpus through the fuzz
// entry, in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

// The JSON corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput languageFuzzInput
#include "fuzz/lang_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using LanguageFuzzCorpus = TempWorkDir;

TEST_F(LanguageFuzzCorpus, EveryLanguageFileLoadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "lang"), languageFuzzInput), 5);
}

} // namespace
