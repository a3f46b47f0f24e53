#pragma once

#include <cstdint>

class ImageData;

// The pictures of the inputs view, the configuration screens and the
// System menu's own entries, drawn once
// on first use and kept for the whole run (1-bit masks and alpha masks,
// drawn in the current colour).
enum class SystemPicture : uint8_t
{
    SwitchEmpty,     // 44 x 28, 1 bit: a place without a switch (crossed box)
    SwitchLeverUp,   // 44 x 28, 1 bit: a two-position switch on (raised lever)
    SwitchLeverFlat, // 44 x 28, 1 bit: a two-position switch off (flat lever)
    SwitchUpper,     // 44 x 28, 1 bit: a three-position switch up
    SwitchMiddle,    // 44 x 28, 1 bit: a three-position switch centred
    SwitchLower,     // 44 x 28, 1 bit: a three-position switch down
    ArrowVertical,   // 5 x 16, 1 bit: double arrow up and down
    ArrowHorizontal, // 16 x 5, 1 bit: double arrow left and right
    StickModeKey,    // 50 x 22, 8 bits: two sticks with arrows (soft key)
    StickGimbals,    // 306 x 104, 8 bits: two stick gimbals with arrows
    BluetoothEntry,  // 24 x 20, 8 bits: the Bluetooth rune (menu entry)
    PowerLedEntry,   // 24 x 20, 8 bits: a light-emitting diode with rays (menu entry)
};

inline constexpr int SystemPictureCount = int(SystemPicture::PowerLedEntry) + 1;

const ImageData& systemPicture(SystemPicture picture);
