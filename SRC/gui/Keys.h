#pragma once

#include <cstdint>

// Key codes of the emulated transmitter. The same bits form the shared button
// mask the desktop thread writes and the key scanner reads; a key event is
// one of these codes, with KEY_RELEASED added for the release.
inline constexpr int32_t KEY_1 = 0x1;
inline constexpr int32_t KEY_2 = 0x2;
inline constexpr int32_t KEY_3 = 0x4;
inline constexpr int32_t KEY_4 = 0x8;
inline constexpr int32_t KEY_5 = 0x10;
inline constexpr int32_t KEY_ESC = 0x20;
inline constexpr int32_t KEY_ENTER = 0x40;
inline constexpr int32_t KEY_MENU = 0x80;
inline constexpr int32_t KEY_UP = 0x100;
inline constexpr int32_t KEY_DOWN = 0x200;
inline constexpr int32_t KEY_POWER = 0x400;
inline constexpr int32_t KEY_TRIM1_UP = 0x800;
inline constexpr int32_t KEY_TRIM1_DOWN = 0x1000;
inline constexpr int32_t KEY_TRIM2_UP = 0x2000;
inline constexpr int32_t KEY_TRIM2_DOWN = 0x4000;
inline constexpr int32_t KEY_TRIM3_UP = 0x8000;
inline constexpr int32_t KEY_TRIM3_DOWN = 0x10000;
inline constexpr int32_t KEY_TRIM4_UP = 0x20000;
inline constexpr int32_t KEY_TRIM4_DOWN = 0x40000;
inline constexpr int32_t KEY_RELEASED = static_cast<int32_t>(0x80000000u);
