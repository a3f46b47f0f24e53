#include "model/files/ModelFileTimers.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

namespace {

constexpr const char* TimerType = "Timer";

// The members an element must have to be read.
constexpr const char* RequiredKeys[] = {"Init-Time",   "Dest-Time",  "Tim-Type",
                                        "Report-Type", "Reset-Type", "All-Modes"};

bool hasRequiredMembers(JsonObject* element)
{
    if (!jsonGetString("Label", element)) {
        return false;
    }
    for (const char* key : RequiredKeys) {
        if (!jsonGetInt(key, element)) {
            return false;
        }
    }
    return true;
}

// The time-reset mode keeps the stored time of every timer (0) or of the
// long-reset timers (1); modes 2 and 3 start every timer afresh.
bool keepsStoredTime(const Model& model, const Timer& timer)
{
    return model.timeResetMode == 0 ||
           (model.timeResetMode == 1 && timer.resetType() == Timer::ResetLong);
}

void readStoredTime(JsonObject* element, Timer& timer)
{
    readIntMember(element, "Time", &timer.currentTime);
    JsonArray* laps = jsonGetArray("Round-Val", element);
    if (!laps) {
        return;
    }
    int8_t stored = 0;
    for (JsonValue* lap : *laps) {
        const int32_t* tenths = lap->asInt();
        if (!tenths || stored >= Timer::MaxLaps) {
            continue;
        }
        timer.laps[stored++] = static_cast<uint16_t>(constrainInt(*tenths, 0, Timer::MaxLapTenths));
    }
    if (stored > 0) {
        timer.lapCount = stored;
    }
}

} // namespace

int readTimerJson(Model& model, JsonObject* element)
{
    Timer timer;
    readClampedMember(element, "ID", INT16_MIN, INT16_MAX, &timer.id);
    if (!hasRequiredMembers(element)) {
        return 0;
    }
    FixedString<46> label;
    int32_t initTime = 0;
    int32_t destTime = 0;
    uint8_t timerType = 0;
    uint8_t reportType = 0;
    uint8_t resetType = 0;
    uint8_t vibration = 0;
    uint8_t binding = 0;
    SwitchItem startSwitch = timer.startSwitch;
    SwitchItem resetSwitch = timer.resetSwitch;
    readTextMember(element, "Label", &label);
    readIntMember(element, "Init-Time", &initTime);
    readIntMember(element, "Dest-Time", &destTime);
    readClampedMember(element, "Tim-Type", 0, Timer::TypeLaps, &timerType);
    readClampedMember(element, "Report-Type", 0, 4, &reportType);
    readClampedMember(element, "Reset-Type", 0, Timer::ResetLong, &resetType);
    readClampedMember(element, "Vib", 0, Timer::VibrationOnly, &vibration);
    readByteMember(element, "All-Modes", &binding);
    readSwitchMember(element, "Switch", &startSwitch);
    readSwitchMember(element, "Sw-Rst", &resetSwitch);
    timer.set(label, initTime, destTime, timerType, reportType, startSwitch, resetType, vibration,
              static_cast<int8_t>(binding), resetSwitch);
    if (keepsStoredTime(model, timer)) {
        readStoredTime(element, timer);
    }
    if (model.timers.count() < Timer::MaxTimers) {
        model.timers.append(timer);
    }
    return 0;
}

int writeTimerJson(JsonDoc& writer, const Timer& timer)
{
    writer.beginObject();
    writeTextMember(writer, "Type", TimerType);
    writeTextMember(writer, "Label", timer.label.c_str());
    writeIntMember(writer, "ID", timer.id);
    writeIntMember(writer, "Init-Time", timer.initTime);
    writeIntMember(writer, "Dest-Time", timer.destTime);
    writeIntMember(writer, "Tim-Type", timer.timerType());
    writeIntMember(writer, "Report-Type", timer.reportType());
    writeIntMember(writer, "Vib", timer.vibrationMode());
    writeSwitchMember(writer, "Switch", timer.startSwitch);
    writeSwitchMember(writer, "Sw-Rst", timer.resetSwitch);
    writeIntMember(writer, "Reset-Type", timer.resetType());
    writeIntMember(writer, "All-Modes", timer.binding);
    writeIntMember(writer, "Time", timer.currentTime);
    writeIntMember(writer, "Round-Len", timer.lapCount);
    writer.writeKey("Round-Val");
    writer.beginArray();
    for (int i = 0; i < timer.lapCount && i < Timer::MaxLaps; ++i) {
        writer.writeInt(timer.laps[i]);
    }
    writer.endArray();
    writer.endMember();
    return writer.endObject();
}

int writeTimersData(JsonDoc& writer, const Model& model)
{
    for (const Timer& timer : model.timers) {
        writeTimerJson(writer, timer);
    }
    return writer.result();
}
