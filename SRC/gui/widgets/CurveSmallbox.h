#pragma once

#include "gui/FormComponent.h"

#include <cstdint>

class Canvas;

// A thumbnail of a curve in a list row: a small box with the points and
// segments of a curve the owning screen keeps (the arrays are read at paint
// time, never copied). Enter reports through notifyHandler, so the screen
// can open the editor.
class CurveSmallbox : public FormComponent
{
public:
    static constexpr int32_t PreferredHeight = 18;

    // Padding 5, enabled, no curve.
    explicit CurveSmallbox(int32_t font);

    // --- Virtual operations ---
    // 18.
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter notifies and gives the focus back (restoreFocus); nothing else
    // is handled.
    bool handleEvent(int event, int repeat) override;

    // Borrows the owner's type and point arrays and takes the point count of
    // the current type (0 for "Standard", whose thumbnail is the diagonal);
    // a type above 11 keeps the count.
    void setCurve(const int32_t* type, const int8_t* x, const int8_t* y);

    // --- Record ---
    int8_t thumbPointCount = 0;
    const int32_t* curveType = nullptr;
    const int8_t* curveX = nullptr;
    const int8_t* curveY = nullptr;
    int32_t font;
};
