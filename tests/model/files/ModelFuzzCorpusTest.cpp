// Replays every input of the model file fuzz corpus through the fuzz entry,
// in a temporary working folder.
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include "fuzz/model_fuzzer.cpp"

namespace {

// Loads change the settings' controls and colours: leave them as a fresh
// model leaves them.
class ModelFuzzCorpus : public TempWorkDir
{
protected:
    void TearDown() override
    {
        appConfig().model.clear(true);
        TempWorkDir::TearDown();
    }
};

TEST_F(ModelFuzzCorpus, EveryInputLoadsSavesAndReloadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(RCE_FUZZ_CORPUS_DIR, LLVMFuzzerTestOneInput), 4);
}

} // namespace
