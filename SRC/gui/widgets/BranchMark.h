#pragma once

#include <cstdint>

class Paintbox;

// The mark before a setting that belongs to the line above: a vertical line
// turning right at its foot, 12 x 16 pixels, in the title-text colour; not
// focusable. Drawn only while visible.
inline constexpr int16_t BranchMarkWidth = 12;
inline constexpr int16_t BranchMarkHeight = 16;

Paintbox* newBranchMark();
