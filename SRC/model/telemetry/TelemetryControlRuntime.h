#pragma once

#include "model/record/Telemetry.h"
#include "model/record/TelemetryControl.h"

#include <cstdint>

// What a telemetry control reads besides its own record: the model's
// telemetry values and the transmitter's receiver link values.
class TelemetryControlInputs
{
public:
    virtual ~TelemetryControlInputs() = default;

    // Copy of the telemetry item of (sensor id, parameter) with its values;
    // false when the model has none.
    virtual bool telemetryValue(uint32_t sensorId, uint8_t param, TelemetrySample* out) = 0;
    virtual bool receiverConnected() = 0;
    // Receiver 1 voltage in hundredths of a volt.
    virtual int32_t receiverVoltage() = 0;
    // Signal value of antenna 0 or 1 of receiver 1.
    virtual int8_t antennaSignal(int antenna) = 0;
    // Receiver 1 link quality in percent.
    virtual int8_t linkQuality() = 0;
    // Bars 0..9 for a signal value.
    virtual int signalLevel(uint8_t signal) = 0;
};

// Sensor parameters of the transmitter-side values (sensor id 0).
enum ReceiverParam : uint8_t
{
    ReceiverParamAntenna = 2,
    ReceiverParamVoltage = 4,
    ReceiverParamQuality = 12,
};

// One tick of one telemetry control: sets `live.output` (-4000..4000) from
// its sensor, proportionally (with smoothing) or as a two-state switch (with
// hysteresis and a minimum on-time of `delay` tenths of a second). An item
// whose enable switch is off, or whose sensor has no value, moves to its
// default; a disabled item gives 0.
void telemetryControlValue(TelemetryControl& item, TelemetryControlRuntime& live,
                           TelemetryControlInputs& inputs, int32_t elapsedMs);
