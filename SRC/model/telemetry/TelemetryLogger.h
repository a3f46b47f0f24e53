#pragma once

#include "platform/String.h"

#include <cstdint>

class Model;

// The telemetry step of every firmware tick. One tick:
// - hands pending device telemetry to the decoder;
// - ages every telemetry and servo-telemetry value (20 ms steps, 255 = no
//   value) and translates sensor labels once into the voice language;
// - opens or closes the telemetry log to match the logging condition: the
//   trigger ("Log-Mode": the logging switch, else the timers running), a Lua
//   state, logging status "On", logging not disabled at start, no model-lock
//   code and the RF output on;
// - writes the description block when a log opens and, every 200 ms, the
//   data lines of the Lua log variables.
//
// A log is ./Log/YYYYMMDD/hh-mm-ss.log by the firmware clock; when that file
// exists the name gets "-1", "-2", ... before ".log", so no log replaces
// another. A log that cannot be opened shows "Error opening file"; a write
// that fails (or a Lua runtime disabled by a fatal error) closes the log and
// shows "File corrupted". Either sets the logging status to "Rcv On/Log Off",
// so logging stays off until the user sets it to "On" again. Lines still
// buffered that cannot be written out when the log closes show "File
// corrupted" as well.
//
// Firmware thread only. The open flag and the file are the model's
// (telemetryLogFile(), closed by Model::stopTelemetryLog as well).
class TelemetryLogger
{
public:
    static constexpr int SampleStepMs = 200;
    static constexpr int GroupsPerLine = 5;
    // The transmitter's pseudo-device in log keys.
    static constexpr uint32_t TransmitterLow = 12345;
    static constexpr uint32_t TransmitterHigh = 57890;
    static constexpr int LogVariableIndexBase = 50;
    static constexpr int ServoTelemetryIndexBase = 200;
    static constexpr int MaxNameSuffix = 999;

    // One tick of `elapsedMs` (1..200) on the running model; `wallClockMs`
    // is the host clock in milliseconds since 1970 (the data lines keep its
    // low 32 bits).
    void tick(Model& model, int32_t elapsedMs, int64_t wallClockMs);

private:
    bool open(Model& model);
    bool writeDescriptions(Model& model);
    bool writeReceiverLines(Model& model);
    // One header line per Lua log variable of a loaded application.
    bool writeLogVariableHeaders();
    // Samples the Lua log variables in one pass and writes their data lines.
    bool logLuaVariables(uint32_t timeMs);
    // Writes the line buffer; a failed write stops logging.
    bool writeLine();
    // Closes the log, shows "File corrupted" and sets the logging status to
    // "Rcv On/Log Off".
    void stopAfterFailure();

    String line_;
    uint16_t accumulator_ = 0;
};

// The logger the firmware tick runs.
TelemetryLogger& telemetryLogger();

// Key columns of a telemetry log line: time (9 digits) ";" low 16 bits of
// id1 (5 digits) low 16 bits of id2 (5 digits) ";", all zero-padded:
// 12345, 42002, 17 -> "000012345;4200200017;".
String& appendLogKey(String& out, uint32_t timeMs, uint32_t id1, uint32_t id2);
// appendLogKey with id1 the low and id2 the high half of `id`.
String& appendLogKeyPacked(String& out, uint32_t timeMs, uint32_t id);
