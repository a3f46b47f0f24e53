#pragma once

#include "mainmenu/finetun/CurveEditorForm.h"

#include <cstdint>

class Model;

// The curve of one free mix in the active flight mode: type, points and
// Smooth, written into every flight mode while the mix is global. The
// heading names the master (or "Butterfly") above the slave. The marker
// shows the curve output scaled by the mix's intensity, independent of how
// far its switch is on.
class MixerCurveForm : public CurveEditorForm
{
public:
    static constexpr int HelpPage = 30;
    static constexpr int16_t ColumnWidth = 192;

    // `mixIndex` is a position in the model's free-mix list.
    MixerCurveForm(Model& model, int mixIndex);

    // The marker's height for a mix result and switch level (control
    // scale): the result scaled back to a fully-on switch; 0 while off.
    static int32_t markerOutput(int32_t mixResult, int32_t switchLevel);

private:
    bool readCurve(Model& model, ShownCurve& curve) override;
    void writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y) override;
    bool toggleSmooth(ModelEdit& edit, bool& smooth) override;
    bool markerPosition(Model& model, int32_t& input, int32_t& output) override;

    void addHeading();
    bool isGlobal();

    int mixIndex_;
};
