/*
 * Reads timers from the file into a list of limited length and writes them back with their running
 * time and laps. An element passes a check for its required members, has its settings read and is
 * restarted; only then may the stored time be taken over, as the model's time-reset mode decides.
 */
#include "model/files/ModelFileTimers.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/TimerFields.h"

namespace {

constexpr const char* TimerType = "Timer";

// The members an element must have to be read.
constexpr const char* RequiredKeys[] = {"Init-Time",   "Dest-Time",  "Tim-Type",
                                        "Report-Type", "Reset-Type", "All-Modes"};

bool hasRequiredMembers(JsonObject* element)
{
    // Only presence and type are tested, not the value, so an "Init-Time" of 0 counts as present.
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
    // Counts the laps stored, not the elements seen, so skipped elements leave no gap: [12, "x",
    // 30] gives laps 12 and 30 and a count of 2. "Round-Len" is not consulted here.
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
    if (!hasRequiredMembers(element)) {
        return 0;
    }
    Timer timer;
    readFields(TimerFields, timer, element);
    // The order matters: the restart follows the settings it starts from, and it precedes
    // readStoredTime, whose time and laps would otherwise be overwritten.
    timer.restart();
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
    writeFields(writer, TimerFields, timer);
    // Time and laps are written in every reset mode; whether they count is decided when the file
    // is read.
    writeIntMember(writer, "Time", timer.currentTime);
    writeIntMember(writer, "Round-Len", timer.lapCount);
    writer.writeKey("Round-Val");
    writer.beginArray();
    // The second bound keeps the loop inside the lap array whatever lapCount holds.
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
