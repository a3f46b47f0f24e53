#include "model/record/Model.h"
#include "model/record/SwitchItem.h"
#include "model/system/Config.h"
#include "model/tick/OutputProcessing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int InputCount = 26;
constexpr int16_t FirstUserCode = 288;

// Sticks and levers at fixed positions.
class BenchSources : public SwitchSources
{
public:
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < InputCount ? 150 * slot - 1900 : 0;
    }
};

// A model at the capacities: 24 functions (ids 1..24), 30 free mixes, 10
// flight modes and 24 servos, each servo on a function output.
void buildFullModel(Model& model)
{
    model.modelType = Model::TypeAircraft;
    model.wingType = 6;
    model.motorCount = 2;
    for (int16_t id = 1; id <= ModelFunction::MaxFunctions; ++id) {
        ModelFunction record(id);
        const uint8_t slot = static_cast<uint8_t>(id % InputCount);
        record.control.assignProportional(slot, static_cast<int16_t>(slot + 1));
        model.addFunction(record);
    }
    FunctionMix values;
    values.intensity = 50;
    values.delayPos = 5;
    values.switchDelayPos = 5;
    for (int i = 0; i < FreeMix::MaxMixes; ++i) {
        const int16_t master = static_cast<int16_t>(1 + i % 24);
        const int16_t slave = static_cast<int16_t>(1 + (i * 7 + 3) % 24);
        model.addMix(master, slave, false, values);
    }
    while (model.flightModeCount < FlightMode::MaxModes) {
        FlightMode mode;
        mode.delay = 10;
        model.addFlightMode(mode);
    }
    const int16_t codes[] = {257, 258, 259, 260, 261, 262, 263, 264, 265, 267, 271, 272};
    int channel = 0;
    for (int16_t code : codes)
        model.servo(channel++)->servoCode = code;
    for (int16_t code = FirstUserCode; channel < ModelServo::MaxServos; ++code)
        model.servo(channel++)->servoCode = code;
    model.runtime.runState = Model::RunRunning;
}

void BM_OutputStepFullModel(benchmark::State& state)
{
    BenchSources sources;
    setSwitchSources(&sources);
    auto model = std::make_unique<Model>();
    buildFullModel(*model);
    OutputFrame frame;
    model->processOutputs(frame, 20);
    for (auto _ : state) {
        model->processOutputs(frame, 20);
        benchmark::DoNotOptimize(frame.values[0]);
    }
    setSwitchSources(nullptr);
}
BENCHMARK(BM_OutputStepFullModel);

} // namespace
