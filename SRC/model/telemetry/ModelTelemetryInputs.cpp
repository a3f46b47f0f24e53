/*
 * Lets telemetryControlValue read a model and the shared link state through
 * TelemetryControlInputs, narrowing the link's antenna and quality values to signed bytes.
 */
#include "model/telemetry/ModelTelemetryInputs.h"

#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"

namespace {

constexpr int ReceiverVoltageSlot = 0;
constexpr int ReceiverQualitySlot = 1;
constexpr int AntennaCount = 2;

} // namespace

bool ModelTelemetryInputs::telemetryValue(uint32_t sensorId, uint8_t param, TelemetrySample* out)
{
    *out = model_.telemetryValue(sensorId, param);
    // The empty record has sensor id 0, so the id tells whether an item was found; *out is
    // overwritten in both cases.
    const uint32_t found = out->item.sensorId;
    return found != 0;
}

bool ModelTelemetryInputs::receiverConnected()
{
    return appConfig().isReceiverConnected();
}

int32_t ModelTelemetryInputs::receiverVoltage()
{
    return systemState().link.receiverValues[ReceiverVoltageSlot];
}

int8_t ModelTelemetryInputs::antennaSignal(int antenna)
{
    // Indexes other than 0 and 1 give 0 and never reach the array.
    if (antenna < 0 || antenna >= AntennaCount) {
        return 0;
    }
    return static_cast<int8_t>(systemState().link.antennaSignal[antenna]);
}

int8_t ModelTelemetryInputs::linkQuality()
{
    return static_cast<int8_t>(systemState().link.receiverValues[ReceiverQualitySlot]);
}

int ModelTelemetryInputs::signalLevel(uint8_t signal)
{
    return ::signalLevel(signal);
}
