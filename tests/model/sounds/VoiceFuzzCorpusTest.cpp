// Replays every input of the voice message and number table fuzz corpora
// through their fuzz entries, in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstring>

// The model corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput voiceMessageFuzzInput
#include "fuzz/voicemsg_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput numbersFuzzInput
#include "fuzz/numbers_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class VoiceFuzzCorpus : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        std::memcpy(savedCode, appConfig().languageCode, sizeof savedCode);
    }
    void TearDown() override
    {
        std::memcpy(appConfig().languageCode, savedCode, sizeof savedCode);
        TempWorkDir::TearDown();
    }
    char savedCode[sizeof Config::languageCode];
};

TEST_F(VoiceFuzzCorpus, EveryMessageFileIsLookedUpWithoutFault)
{
    EXPECT_GE(
        replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "voicemsg"), voiceMessageFuzzInput), 5);
}

// A range that steps by 1 over a wide span must not stall an announcement.
TEST_F(VoiceFuzzCorpus, EveryNumberTableAnnouncesWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "numbers"), numbersFuzzInput), 5);
}

} // namespace
