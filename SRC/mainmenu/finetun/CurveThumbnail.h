#pragma once

#include "gui/widgets/CurveSmallbox.h"

#include <cstdint>
#include <cstring>

// The screen's own copy of a curve that a CurveSmallbox draws (the box
// borrows the arrays; the model's packed records are not pointed into).
struct CurveThumbnail
{
    static constexpr int MaxPoints = 9;

    int32_t type = 0;
    int8_t x[MaxPoints] = {};
    int8_t y[MaxPoints] = {};

    // Copies the curve and hands it to the box.
    void show(CurveSmallbox& box, int32_t curveType, const int8_t* pointsIn,
              const int8_t* pointsOut)
    {
        type = curveType;
        std::memcpy(x, pointsIn, MaxPoints);
        std::memcpy(y, pointsOut, MaxPoints);
        box.setCurve(&type, x, y);
    }
};
