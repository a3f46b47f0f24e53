/*
 * Writes a synthetic telemetry log: a title, the sensor's label lines, then a transmitter line and
 * a sensor line for each time step. One String is cleared and refilled for every line, and the
 * values depend on the time alone, so each run gives the same data.
 */
#include "HourLog.h"

#include "model/telemetry/TelemetryLogger.h"
#include "platform/FileLayer.h"

#include <cstdio>

namespace hour_log {

namespace {

constexpr uint32_t StepMs = TelemetryLogger::SampleStepMs;
constexpr uint32_t FirstTime = 5000000;

// Group g adds g to both the parameter number and the value: first parameter 1 and value 70 give
// ";1;1;1;70;2;1;1;71" and so on.
void appendGroups(String& line, int firstParameter, uint32_t value)
{
    for (int g = 0; g < TelemetryLogger::GroupsPerLine; ++g) {
        line.append(';');
        line.appendFixed(firstParameter + g, 0);
        line.append(";1;1;");
        line.appendUFixed(value + static_cast<uint32_t>(g), 0);
    }
    line.append('\n');
}

} // namespace

bool write()
{
    makePath(Path, true);
    std::FILE* file = std::fopen(Path, "wb");
    if (file == nullptr)
        return false;
    std::fputs("# Bench\n", file);
    String line;
    line.clear();
    appendLogKeyPacked(line, 0, SensorId);
    line.append("0;GPS; \n");
    std::fputs(line.c_str(), file);
    for (int p = 1; p <= TelemetryLogger::GroupsPerLine; ++p) {
        line.clear();
        appendLogKeyPacked(line, 0, SensorId);
        line.appendFixed(p, 0);
        line.append(";Value;m\n");
        std::fputs(line.c_str(), file);
    }
    // The end is included: at 200 ms an hour gives 18,001 pairs of lines.
    for (uint32_t t = 0; t <= HourMs; t += StepMs) {
        line.clear();
        appendLogKey(line, FirstTime + t, TelemetryLogger::TransmitterLow,
                     TelemetryLogger::TransmitterHigh);
        line.eraseChars(line.utf8Length() - 1, 1); // the groups bring their ';'
        appendGroups(line, TelemetryLogger::LogVariableIndexBase + 1, t / 1000);
        std::fputs(line.c_str(), file);
        line.clear();
        appendLogKeyPacked(line, FirstTime + t, SensorId);
        line.eraseChars(line.utf8Length() - 1, 1);
        // At t = 7000 this is 70; at t = 500000 it wraps to 0.
        appendGroups(line, 1, (t / 100) % 5000);
        std::fputs(line.c_str(), file);
    }
    // Closing flushes what is still buffered, so a failure there also returns false.
    return std::fclose(file) == 0;
}

} // namespace hour_log
