#pragma once

#include <atomic>
#include <cstdint>

// The transmitter's buttons as one 32-bit mask (bit values in gui/Keys.h):
// the desktop thread sets and clears the bits, the firmware tick reads them
// without a lock.
inline std::atomic<uint32_t> buttonMask{0};

// Counts the firmware's scans of the mask (each after its read), so the
// desktop thread can hold a short press until a scan has seen it.
inline std::atomic<uint32_t> buttonMaskScans{0};
