// Replays every input of the settings file and calibration fuzz corpora
// through their fuzz entries, in a temporary working folder.
#include "support/FreshSystemState.h"
#include "support/FuzzCorpus.h"
#include "support/TempWorkDir.h"

#include "model/system/BluetoothServices.h"

#include <gtest/gtest.h>

// The model corpus test of this program has the fuzz entry's usual name.
#define LLVMFuzzerTestOneInput configFuzzInput
#include "fuzz/config_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput calibFuzzInput
#include "fuzz/calib_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

// Loads set the shared state words and the radio settings: leave them as
// the program starts with them.
class SettingsFuzzCorpus : public TempWorkDir
{
protected:
    void TearDown() override
    {
        resetSystemState();
        bleSetEnabled(false);
        setBleSettingsFlag(false);
        TempWorkDir::TearDown();
    }
};

TEST_F(SettingsFuzzCorpus, EverySettingsFileLoadsSavesAndReloadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "config"), configFuzzInput), 6);
}

TEST_F(SettingsFuzzCorpus, EveryCalibrationLoadsSavesAndReloadsWithoutFault)
{
    EXPECT_GE(replayFuzzCorpus(siblingCorpus(RCE_FUZZ_CORPUS_DIR, "calib"), calibFuzzInput), 5);
}

} // namespace
