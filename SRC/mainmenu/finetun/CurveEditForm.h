#pragma once

#include "mainmenu/finetun/CurveEditorForm.h"

#include <cstdint>

class Model;

// The curve of one model function in the active flight mode: type, points
// and Smooth, written into every flight mode while the function's curve is
// global ("G-Curve"). A fixed curve (type 12, gyro and governor functions)
// is shown but cannot be changed. The throttle's points read 0..100 %.
class CurveEditForm : public CurveEditorForm
{
public:
    static constexpr int HelpPage = 54;
    static constexpr int16_t ColumnWidth = 180;

    // `functionIndex` is a position in the model's function list.
    CurveEditForm(Model& model, int functionIndex);

private:
    bool readCurve(Model& model, ShownCurve& curve) override;
    void writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y) override;
    bool toggleSmooth(ModelEdit& edit, bool& smooth) override;
    bool markerPosition(Model& model, int32_t& input, int32_t& output) override;

    bool isGlobal();

    int functionIndex_;
};
