#pragma once

#include <cstdint>

// Butterfly, brake adjust and the helicopter throttle limit (the Model
// operations are declared in Model.h and built in ThrottleLimit.cpp). The
// arithmetic used by them is given here on plain values; control scale
// +-4000 = +-100 %.

// The brake target for a brake control at `controlValue` with a dead zone of
// the first `offsetPercent` % of the travel: 0..4000, 0 for an offset of
// 100 % or more.
int32_t brakeTarget(int32_t controlValue, int32_t offsetPercent);

// The throttle-limit level for the limit control value `limitValue`
// (-4000..4000), the ranges in % and the exponential in %: from
// -rangeNeg % at the bottom to +rangePos % at the top.
int32_t throttleLimitLevel(int32_t limitValue, int32_t rangePos, int32_t rangeNeg,
                           int32_t expoPercent);
