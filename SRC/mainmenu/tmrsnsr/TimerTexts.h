#pragma once

#include "platform/TextId.h"

#include <cstdint>
#include <iterator>

// The choice texts of the timer screens, by stored value.
inline constexpr TextId TimerTypeTexts[] = {TextId::Standard, TextId::FreeRunning, TextId::Laps};
// Report types 0..3; the fifth, "Voice (Up)", is composed.
inline constexpr TextId ReportTypeTexts[] = {TextId::None, TextId::Beep1, TextId::Beep2,
                                             TextId::Voice};
inline constexpr TextId VibrationModeTexts[] = {TextId::AllowAll, TextId::OnlySound,
                                                TextId::OnlyVibration};
inline constexpr TextId ResetTypeTexts[] = {TextId::ShortReset, TextId::LongReset};
inline constexpr TextId PowerUpResetTexts[] = {TextId::None, TextId::ShortReset, TextId::All};

// The text of a timer type; "Standard" for an unknown one.
inline TextId timerTypeText(uint8_t type)
{
    return type < std::size(TimerTypeTexts) ? TimerTypeTexts[type] : TimerTypeTexts[0];
}
