#pragma once

#include "mainmenu/finetun/ButterflyParts.h"
#include "mainmenu/finetun/CurveEditorForm.h"

#include <cstdint>

class Intbox;
class Model;

// The elevator compensation of butterfly in the shown flight mode: the
// amount of each elevator output and the curve that shapes it over the
// butterfly travel (0..100 %), with a marker at the present butterfly
// position. Under each amount a grey preview shows what the tuning would
// give if applied now; F3 "Apply" applies it. Without a selected curve point
// F1 toggles symmetric editing (a change of one amount moves the others by
// the same difference) and F2 opens the receiver output monitor. A model
// without butterfly closes the screen at once.
class ElevatorAdjustForm : public CurveEditorForm
{
public:
    static constexpr int16_t ColumnWidth = 197;
    static constexpr int OfferedTypes = 6;

    explicit ElevatorAdjustForm(Model& model);

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode, moves the marker, renews the previews
    // and the soft keys; always redraws.
    bool update(int elapsedMs) override;

    int outputs() const { return outputs_; }
    Intbox* amountBox(int i) const { return boxes_[i]; }
    PreviewLabel* preview(int i) const { return previews_[i]; }

private:
    bool readCurve(Model& model, ShownCurve& curve) override;
    void writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y) override;
    bool toggleSmooth(ModelEdit& edit, bool& smooth) override;
    bool markerPosition(Model& model, int32_t& input, int32_t& output) override;

    void addAmountRows();
    void loadAmounts(const Intbox* except);
    void store(const Intbox* changed);
    void renewPreviews();
    void updateSoftKeys();
    bool isGlobal();

    int outputs_ = 0;
    Intbox* boxes_[butterfly::MaxOutputs] = {};
    PreviewLabel* previews_[butterfly::MaxOutputs] = {};
    ButterflyBoxes group_{butterfly::Group::Elevator, boxes_};
};
