#pragma once

#include "model/telemetry/TelemetryControlRuntime.h"

class Model;

// What the telemetry controls of a model read: the model's telemetry items
// (built-in sensors included) and the receiver link values of the shared
// system state. The receiver values hold receiver 1's voltage first, then
// its link quality.
class ModelTelemetryInputs : public TelemetryControlInputs
{
public:
    explicit ModelTelemetryInputs(Model& model) : model_(model) {}

    // False, *out the empty record, when the model has no such item.
    bool telemetryValue(uint32_t sensorId, uint8_t param, TelemetrySample* out) override;
    bool receiverConnected() override;
    int32_t receiverVoltage() override;
    int8_t antennaSignal(int antenna) override;
    int8_t linkQuality() override;
    int signalLevel(uint8_t signal) override;

private:
    Model& model_;
};
