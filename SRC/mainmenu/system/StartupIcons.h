#pragma once

class ImageData;

// Soft-key icons of the start question (58 x 22, 8-bit alpha, drawn in the
// key's text colour), drawn once on first use.
enum class StartupIcon : int
{
    NoLogging, // a crossed-out memory card: start without telemetry logging
    Models,    // a helicopter, an aeroplane and a transmitter: choose the model
};
inline constexpr int StartupIconCount = int(StartupIcon::Models) + 1;

const ImageData& startupIcon(StartupIcon icon);
