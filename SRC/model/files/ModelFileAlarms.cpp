#include "model/files/ModelFileAlarms.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

#include <cstring>

namespace {

constexpr const char* AlarmType = "Alarm";
constexpr int32_t MaxDecimals = 10;
constexpr int32_t MaxSensorType = 4;
constexpr int32_t MaxRepeat = 2;
constexpr int ResultCannotGrow = 5;

void readSetup(JsonObject* element, AlarmSound& alarm)
{
    uint8_t setup = alarm.setup;
    readBitMember(element, "Var-Greater", &setup, AlarmSound::SetupGreater);
    readBitMember(element, "Thro-Idle", &setup, AlarmSound::SetupThrottleIdle);
    const int32_t* sensorType = jsonGetInt("SType", element);
    if (sensorType && *sensorType >= 0 && *sensorType <= MaxSensorType) {
        setup = static_cast<uint8_t>((setup & ~AlarmSound::SetupTypeMask) | *sensorType);
    }
    uint8_t repeat = 0;
    if (readClampedMember(element, "Repeat", 0, MaxRepeat, &repeat)) {
        setup = static_cast<uint8_t>((setup & ~AlarmSound::SetupRepeatMask) |
                                     (repeat << AlarmSound::SetupRepeatShift));
    }
    alarm.setup = setup;
}

void readState(JsonObject* element, AlarmSound& alarm)
{
    uint8_t state = alarm.state;
    readBitMember(element, "Active", &state, AlarmSound::StateActive);
    readBitMember(element, "Voice", &state, AlarmSound::StateVoice);
    readBitMember(element, "Prefl", &state, AlarmSound::StatePreflight);
    alarm.state = state;
}

} // namespace

int readAlarmJson(Model& model, JsonObject* element)
{
    if (model.alarms.count() >= AlarmSound::MaxAlarms) {
        return 0;
    }
    AlarmSound alarm;
    readState(element, alarm);
    readSwitchMember(element, "Switch", &alarm.alarmSwitch);
    readSetup(element, alarm);
    readClampedMember(element, "Decimals", 0, MaxDecimals, &alarm.decimals);
    copyTextIfFits(alarm.file, jsonGetString("File", element));
    if (const int32_t* sensorId = jsonGetInt("Sensor-ID", element)) {
        alarm.sensorId = static_cast<uint32_t>(*sensorId);
    }
    readByteMember(element, "Sensor-Param", &alarm.sensorParam);
    if (const int32_t* threshold = jsonGetInt("Value", element)) {
        alarm.threshold = *threshold;
    }
    readByteMember(element, "Vibr", &alarm.vibration);
    return model.alarms.append(alarm) == 0 ? 0 : ResultCannotGrow;
}

int writeAlarmsData(JsonDoc& writer, const Model& model)
{
    for (const AlarmSound& alarm : model.alarms) {
        char file[AlarmSound::FileSize + 1] = {};
        std::memcpy(file, alarm.file, AlarmSound::FileSize);
        writer.beginObject();
        writeTextMember(writer, "Type", AlarmType);
        writeFlagMember(writer, "Active", (alarm.state & AlarmSound::StateActive) != 0);
        writeSwitchMember(writer, "Switch", alarm.alarmSwitch);
        writeFlagMember(writer, "Var-Greater", (alarm.setup & AlarmSound::SetupGreater) != 0);
        writeIntMember(writer, "Decimals", alarm.decimals);
        writeTextMember(writer, "File", file);
        writeIntMember(writer, "Sensor-ID", static_cast<int32_t>(alarm.sensorId));
        writeIntMember(writer, "Sensor-Param", alarm.sensorParam);
        writeIntMember(writer, "SType", alarm.sensorType());
        writeIntMember(writer, "Repeat", alarm.repeatMode());
        writeFlagMember(writer, "Voice", (alarm.state & AlarmSound::StateVoice) != 0);
        writeFlagMember(writer, "Thro-Idle", (alarm.setup & AlarmSound::SetupThrottleIdle) != 0);
        writeIntMember(writer, "Value", alarm.threshold);
        writeIntMember(writer, "Vibr", alarm.vibration);
        writeFlagMember(writer, "Prefl", (alarm.state & AlarmSound::StatePreflight) != 0);
        writer.endObject();
    }
    return writer.result();
}
