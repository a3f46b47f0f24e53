#pragma once

#include <cstdint>

class ImageData;

// The pictures of the "Select Input Control" dialog, drawn in the current
// colour like the built-in icons.
enum class InputSourceIcon : uint8_t
{
    LogicalSwitch, // 24 x 20, 8 bits: a logic gate
    Accelerometer, // 24 x 20, 8 bits: three axes
    Sequencer,     // 24 x 20, 8 bits: a stepped course
    PpmInput,      // 24 x 20, 8 bits: a pulse train
    DigitalTrim,   // 24 x 20, 8 bits: up and down arrows
    ValueSource,   // 24 x 20, 8 bits: a dial (functions and telemetry controls)
    VoiceCommand,  // 24 x 20, 8 bits: a microphone
    UserApp,       // 24 x 20, 8 bits: an application window
    Channel,       // 24 x 20, 8 bits: a servo
    FlightMode,    // 24 x 20, 8 bits: an aeroplane
    TrimRightH,    // 30 x 16, 1 bit: right stick, horizontal trim
    TrimRightV,    // 30 x 16, 1 bit: right stick, vertical trim
    TrimLeftH,     // 30 x 16, 1 bit: left stick, horizontal trim
    TrimLeftV,     // 30 x 16, 1 bit: left stick, vertical trim
    SetPoint,      // 40 x 22, 8 bits: a rising line with arrow heads over an axis
};

inline constexpr int InputSourceIconCount = int(InputSourceIcon::SetPoint) + 1;

// The icon's image; drawn on first use, valid for the whole run.
const ImageData& inputSourceIcon(InputSourceIcon icon);
