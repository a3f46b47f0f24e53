// Voice front end: one 110-sample block (10 ms of audio at 11025 Hz) through
// the feature extraction and the pitch detector. The counter "realtime"
// tells how many times faster than the audio it runs.
#include "audio/VoiceFeatureExtractor.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int BlockSamples = 110;
constexpr double SampleRate = 11025.0;

void BM_FeatureExtractionPerBlock(benchmark::State& state)
{
    QLoggingCategory::setFilterRules("default.debug=false");
    auto extractor = std::make_unique<VoiceFeatureExtractor>();
    extractor->resetRastaFilters();
    extractor->init();
    std::vector<int16_t> audio(BlockSamples * 100);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] =
            int16_t(6000.0 * std::sin(2.0 * std::numbers::pi * 140.0 * double(i) / SampleRate));
    size_t at = 0;
    for (auto _ : state) {
        const int16_t* block = audio.data() + at;
        extractor->pushSamples(block, BlockSamples);
        extractor->pitch().process(block, BlockSamples, false);
        extractor->process();
        benchmark::DoNotOptimize(extractor->output());
        at = (at + BlockSamples) % audio.size();
    }
    const double audioSeconds = double(state.iterations()) * BlockSamples / SampleRate;
    state.counters["realtime"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate); // audio s per s
}
BENCHMARK(BM_FeatureExtractionPerBlock);

} // namespace
