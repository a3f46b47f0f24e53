#include "BenchLimits.h"
#include "WorkingFolder.h"

#include "model/files/ModelStore.h"
#include "model/record/Model.h"
#include "model/record/SwitchItem.h"
#include "model/system/Config.h"
#include "model/tick/ModelSwitchSources.h"
#include "model/tick/ModelTick.h"
#include "model/tick/OutputProcessing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int InputCount = 26;
constexpr int16_t FirstUserCode = 288;
constexpr int TickMs = 20;
// Ticks run before timing, so the model's runtime has settled.
constexpr int WarmUpTicks = 50;
constexpr int FullShare = 100;

// Sticks and levers at fixed positions.
class BenchSources : public SwitchSources
{
public:
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < InputCount ? 150 * slot - 1900 : 0;
    }
};

// `share` percent of `capacity`, at least one.
int partOf(int capacity, int share)
{
    return std::max(1, capacity * share / FullShare);
}

// A model filled to `share` percent of the capacities: of 24 functions (ids
// from 1), 30 free mixes, 10 flight modes and 24 servos, each servo on a
// function output.
void buildModel(Model& model, int share)
{
    model.modelType = Model::TypeAircraft;
    model.wingType = 6;
    model.motorCount = 2;
    const int functions = partOf(ModelFunction::MaxFunctions, share);
    for (int16_t id = 1; id <= functions; ++id) {
        ModelFunction record(id);
        const uint8_t slot = static_cast<uint8_t>(id % InputCount);
        record.control.assignProportional(slot, static_cast<int16_t>(slot + 1));
        model.addFunction(record);
    }
    FunctionMix values;
    values.intensity = 50;
    values.delayPos = 5;
    values.switchDelayPos = 5;
    for (int i = 0; i < partOf(FreeMix::MaxMixes, share); ++i) {
        const int16_t master = static_cast<int16_t>(1 + i % functions);
        const int16_t slave = static_cast<int16_t>(1 + (i * 7 + 3) % functions);
        model.addMix(master, slave, false, values);
    }
    while (model.flightModeCount < partOf(FlightMode::MaxModes, share)) {
        FlightMode mode;
        mode.delay = 10;
        if (model.addFlightMode(mode) != 0)
            break;
    }
    const int16_t codes[] = {257, 258, 259, 260, 261, 262, 263, 264, 265, 267, 271, 272};
    const int servos = partOf(ModelServo::MaxServos, share);
    int channel = 0;
    for (int16_t code : codes) {
        if (channel < servos)
            model.servo(channel++)->servoCode = code;
    }
    for (int16_t code = FirstUserCode; channel < servos; ++code)
        model.servo(channel++)->servoCode = code;
    model.runtime.runState = Model::RunRunning;
}

void BM_OutputStepFullModel(benchmark::State& state)
{
    BenchSources sources;
    setSwitchSources(&sources);
    auto model = std::make_unique<Model>();
    buildModel(*model, FullShare);
    OutputFrame frame;
    model->processOutputs(frame, 20);
    for (auto _ : state) {
        model->processOutputs(frame, 20);
        benchmark::DoNotOptimize(frame.values[0]);
    }
    setSwitchSources(nullptr);
}
BENCHMARK(BM_OutputStepFullModel);

// Times one tick's model processing against a pass of an empty 50 Hz loop
// and the copy of one display frame.
void timeModelTicks(benchmark::State& state)
{
    const double total = bench::timeAgainst(
        state, "empty_tick", bench::emptyTickCpuSeconds(), [] {},
        [] { runModelProcessing(TickMs); });
    bench::reportAgainst(state, "frame_copy", bench::frameCopySeconds(), total);
}

// The whole model processing of one 20 ms tick on the running model, filled
// to 25, 50 and 100 % of the capacities, against a pass of an empty 50 Hz
// loop and the copy of one display frame.
void BM_ModelTick(benchmark::State& state)
{
    BenchSources sources;
    setSwitchSources(&sources);
    Model& model = appConfig().model;
    model.clear(true);
    model.ensureDefaultContent(); // a cleared model has no flight mode to add to
    buildModel(model, int(state.range(0)));
    runModelProcessing(TickMs);
    timeModelTicks(state);
    model.clear(true);
    setSwitchSources(nullptr);
}
BENCHMARK(BM_ModelTick)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The test aircraft model, copied into ./Model of a working folder.
constexpr const char* AircraftModelName = "full-aero.jsn";

// Loads the test aircraft model with the running program's switch sources,
// sticks and inputs still, runs it warm and hands the state to time(): what
// the emulator does at every tick while it idles on a screen.
template <class Time> void timeFullAeroTicks(benchmark::State& state, Time&& time)
{
    const bench::WorkingFolder folder("model-bench");
    bench::WorkingFolder::copyInto(std::filesystem::path(RCE_MODEL_DATA_DIR) / AircraftModelName,
                                   "Model");
    installModelSwitchSources();
    Model& model = appConfig().model;
    if (model.load(AircraftModelName, false) != 0)
        std::abort();
    for (int i = 0; i < WarmUpTicks; ++i)
        runModelProcessing(TickMs);
    time(state);
    model.clear(true);
    setSwitchSources(nullptr);
}

// The model processing of one 20 ms tick of the test aircraft model.
void BM_ModelTickFullAero(benchmark::State& state)
{
    timeFullAeroTicks(state, timeModelTicks);
}
BENCHMARK(BM_ModelTickFullAero)->Unit(benchmark::kMicrosecond);

// The same tick after a 20 ms sleep, as the firmware loop runs it.
void BM_ModelTickFullAeroAfterSleep(benchmark::State& state)
{
    timeFullAeroTicks(state, [](benchmark::State& timed) {
        bench::timeAfterSleep(timed, [] { runModelProcessing(TickMs); });
    });
}
BENCHMARK(BM_ModelTickFullAeroAfterSleep)
    ->Iterations(bench::AfterSleepIterations)
    ->Unit(benchmark::kMicrosecond);

// Model files in the folder of the list benchmark.
constexpr int ListedModels = 100;

// The model list of a folder of 100 copies of the test aircraft model: its
// first page (range 0) or every page (range 1), against the copy of one
// display frame.
void BM_ModelList(benchmark::State& state)
{
    const bench::WorkingFolder folder("model-list-bench");
    const std::filesystem::path source =
        std::filesystem::path(RCE_MODEL_DATA_DIR) / AircraftModelName;
    std::filesystem::create_directories("Model");
    for (int i = 1; i <= ListedModels; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04dAero.jsn", i);
        std::filesystem::copy_file(source, std::filesystem::path("Model") / name);
    }
    const int pages = state.range(0) == 0 ? 1 : ListedModels / ModelListPageSize;
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [] {},
        [pages] {
            int count = 0;
            for (int page = 0; page < pages; ++page)
                benchmark::DoNotOptimize(buildModelListPage(page * ModelListPageSize, &count));
        });
    state.counters["models"] = pages * ModelListPageSize;
}
BENCHMARK(BM_ModelList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
