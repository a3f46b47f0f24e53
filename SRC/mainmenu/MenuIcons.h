#pragma once

#include <cstdint>

class ImageData;

// The pictures of the main menu: the user-menu entry icons (24 x 20, 8-bit
// alpha masks drawn in the entry's text colour) and the two throttle-lock
// soft-key icons (50 x 22, 1 bit: the letters THR beside a framed padlock).
// Drawn once on first use with the built-in icon renderer and kept for the
// whole run. Entries with the same picture share one image.
enum class MenuIcon : uint8_t
{
    PointingHand,
    AircraftPlus,
    ArrowOntoBar,
    CircularArrow,
    ThreeSliders,
    Servo,
    AircraftLinkage,
    TwoBars,
    TrimDots,
    ExpoCurve,
    Curve,
    Gyro,
    WingAileron,
    VTail,
    Tailplane,
    DeltaWing,
    WingFlaps,
    BentArrows,
    TwoSliders,
    Stick,
    SwitchSymbols,
    MusicalNote,
    Bell,
    TileGrid,
    Gears,
    RadioWaves,
    Loudspeaker,
    TerminalBox,
    Usb,
    Info,
    VarioArrows,
    VolumeBars,
    Dial,
    SpeechBubble,
    RollArrow,
    Ramp,
    Gamepad,
    GraphPeaks,
    DeviceTree,
    ThrottleLockOpen,
    ThrottleLockClosed,
};

inline constexpr int MenuIconCount = int(MenuIcon::ThrottleLockClosed) + 1;

const ImageData& menuIcon(MenuIcon icon);
