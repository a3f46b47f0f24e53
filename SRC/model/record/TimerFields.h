#pragma once

#include "model/record/FieldTable.h"
#include "model/record/Timer.h"

#include <cstdint>

// The field table of one "Timer" element of the model file (after "Type"),
// in the order the file writes its members; the stored time and laps
// ("Time", "Round-Len", "Round-Val") follow, written by hand: they are read
// only under the model's time-reset mode (model/files/ModelFileTimers.cpp).
// The defaults are those of the record's constructor (checked against the
// table by the tests).
namespace timer_fields {

constexpr uint32_t TimerTypeBits = 0x0F;
constexpr uint32_t ReportTypeBits = 0xF0;
constexpr int32_t LastReportType = 4;

} // namespace timer_fields

inline constexpr Field<Timer> TimerFields[] = {
    textField<&Timer::label>("Label"),
    intField<&Timer::id>("ID", INT16_MIN, INT16_MAX, 0),
    rawField<&Timer::initTime>("Init-Time", 0, {0, Timer::MaxTime}),
    rawField<&Timer::destTime>("Dest-Time", 0, {0, Timer::MaxTime}),
    bitsField<&Timer::types>("Tim-Type", timer_fields::TimerTypeBits, 0, Timer::TypeLaps, 0),
    bitsField<&Timer::types>("Report-Type", timer_fields::ReportTypeBits, 0,
                             timer_fields::LastReportType, 0),
    bitsField<&Timer::state>("Vib", Timer::StateVibrationMask, 0, Timer::VibrationOnly, 0),
    switchField<&Timer::startSwitch>("Switch"),
    switchField<&Timer::resetSwitch>("Sw-Rst"),
    bitsField<&Timer::state>("Reset-Type", Timer::StateResetTypeMask, 0, Timer::ResetLong, 0),
    rawField<&Timer::binding>("All-Modes", 0),
};
