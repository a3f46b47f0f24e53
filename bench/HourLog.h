#pragma once

#include <cstdint>

// An hour-long telemetry log as the logger writes it: every 200 ms a line of
// the transmitter's five log variables and one of a sensor's five values
// (they climb by one every 100 ms and fall back every 500 s). Its header
// names the model "Bench".
namespace hour_log {

constexpr const char* Path = "./Log/20120301/12-00-00.log";
constexpr uint32_t SensorId = 0xA4120011;
constexpr uint32_t HourMs = 3600 * 1000;

// Writes the log at Path below the working folder, making its folders.
// False when the file cannot be written.
bool write();

} // namespace hour_log
