/*
 * Moves alarms between the model and the "Alarms" list of its file. One field table, AlarmFields,
 * serves both directions, so reading and writing cover the same members. The sensor type has its
 * own pair of functions because it shares the setup byte with other bits.
 */
#include "model/files/ModelFileAlarms.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/TelemetryFields.h"

namespace {

constexpr const char* AlarmType = "Alarm";
constexpr int ResultCannotGrow = 5;

} // namespace

namespace telemetry_fields {

void readSensorType(AlarmSound& alarm, JsonObject* element)
{
    const int32_t* sensorType = jsonGetInt("SType", element);
    // A value out of range is ignored, not clamped; the alarm keeps the type it had.
    if (sensorType && *sensorType >= 0 && *sensorType <= MaxSensorType) {
        // Replaces the type bits alone and keeps the rest of setup.
        alarm.setup =
            static_cast<uint8_t>((alarm.setup & ~AlarmSound::SetupTypeMask) | *sensorType);
    }
}

int writeSensorType(JsonDoc& writer, const AlarmSound& alarm)
{
    return writeIntMember(writer, "SType", alarm.sensorType());
}

} // namespace telemetry_fields

int readAlarmJson(Model& model, JsonObject* element)
{
    if (model.alarms.count() >= AlarmSound::MaxAlarms) {
        return 0;
    }
    AlarmSound alarm;
    readFields(AlarmFields, alarm, element);
    return model.alarms.append(alarm) == 0 ? 0 : ResultCannotGrow;
}

int writeAlarmsData(JsonDoc& writer, const Model& model)
{
    for (const AlarmSound& alarm : model.alarms) {
        writer.beginObject();
        writeTextMember(writer, "Type", AlarmType);
        writeFields(writer, AlarmFields, alarm);
        writer.endObject();
    }
    return writer.result();
}
