#pragma once

class ImageData;

// The 8 x 16 one-bit icons of a logical switch's change shaping: a ramp
// (slanted line) or a delay (step), rising or falling.
enum class LogicDelayIcon
{
    RampUp,
    StepUp,
    RampDown,
    StepDown,
};

const ImageData& logicDelayIcon(LogicDelayIcon icon);
