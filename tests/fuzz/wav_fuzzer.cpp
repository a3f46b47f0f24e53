// Feeds arbitrary bytes to the audio tester's WAV reader as a file in the
// working folder. A refused file must say why; an accepted one must hand out
// no more samples than asked for, and its samples go through the voice
// recogniser as the tester sends them.
#include "FuzzFiles.h"

#include "audio/Dtw.h"
#include "audio/VoiceRecognizer.h"
#include "tools/WavFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* WavName = "fuzz.wav";
constexpr int BlockSamples = 110;
// A file may claim a data chunk of any length; the reading stops here.
constexpr int MaxBlocks = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile(WavName, data, size);
    WavFile file;
    if (!file.open(WavName)) {
        if (file.error().isEmpty())
            std::abort();
        return 0;
    }

    VoiceRecognizer& recognizer = voiceRecognizer();
    recognizer.startFileAnalysis();
    int16_t block[BlockSamples];
    for (int blocks = 0; blocks < MaxBlocks; ++blocks) {
        const int read = file.read(block, BlockSamples);
        if (read < 0 || read > BlockSamples)
            std::abort();
        recognizer.processBlock(block, read);
        if (read < BlockSamples)
            break;
    }
    if (recognizer.isUtteranceReady()) {
        const FeatureSequence utterance = recognizer.takeUtterance();
        dtwDistance(utterance, utterance);
    }
    return 0;
}
