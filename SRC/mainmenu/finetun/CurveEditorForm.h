#pragma once

#include "gui/Form.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Curvebox;
class Model;
class ModelEdit;
class Selectbox;
class String;

// The common part of the two curve editors (a function's curve, a free
// mix's curve) of the flight mode that is active: the curve-type selector,
// the Smooth check, the scope indicator and the curve box beside them, the
// soft keys that move the selected point, and the live marker. The shown
// flight mode (screenIndex) follows the active one; every change of a point,
// the type or Smooth is stored at once through the subclass.
class CurveEditorForm : public Form
{
public:
    static constexpr int TypeCount = 12;
    static constexpr int32_t UpdatePeriodMs = 100;

    ~CurveEditorForm() override;

    // Base first; F5 and Esc (when the curve box left it) close the form.
    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode, places the marker and sets the point
    // keys; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Selectbox* typeBox() const { return typeBox_; }
    Curvebox* curveBox() const { return curveBox_; }
    Buttonbox* smoothButton() const { return smoothButton_; }
    Buttonbox* scopeIndicator() const { return scopeIndicator_; }

protected:
    // How the editor's left column is spaced.
    struct Layout
    {
        int16_t columnWidth;
        int16_t gapBeforeType;
        int16_t gapBeforeSmooth; // 0: none
        int16_t gapBeforeScope;  // 0: none
        int32_t smoothAlignment; // Buttonbox::Alignment of the check
        // The selector offers the first `typeCount` types.
        int16_t typeCount = TypeCount;
    };
    // The curve the editor shows, read from the model.
    struct ShownCurve
    {
        int32_t type = 0;
        int8_t x[9] = {};
        int8_t y[9] = {};
        bool smooth = false;
        bool fixed = false;   // not editable (selector empty, everything disabled)
        bool percent = false; // points shown as 0..100 %
    };

    CurveEditorForm(Model& model, TextId title, int help);

    // Adds the selector, Smooth, scope and curve box after the heading
    // children the subclass added, then loads the curve.
    void buildEditor(const Layout& layout, bool global);
    // Reloads the widgets from the shown flight mode.
    void refresh();

    // --- What the subclass keeps ---
    // The curve of the shown flight mode; false when there is none.
    virtual bool readCurve(Model& model, ShownCurve& curve) = 0;
    // Stores the box's curve (the caller holds the edit).
    virtual void writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y) = 0;
    // Inverts Smooth in the shown flight mode (and wherever the scope
    // reaches); false when nothing was there to change.
    virtual bool toggleSmooth(ModelEdit& edit, bool& smooth) = 0;
    // The marker's input and output on the control scale; false: none.
    virtual bool markerPosition(Model& model, int32_t& input, int32_t& output) = 0;

    Model& model_;
    bool refreshing_ = true;

private:
    void onTypeChosen();
    void onCurveChanged();
    void onSmoothPressed();
    void placeMarker();
    void updatePointKeys();

    const String* typeNames_[TypeCount] = {};
    Selectbox* typeBox_ = nullptr;
    Curvebox* curveBox_ = nullptr;
    Buttonbox* smoothButton_ = nullptr;
    Buttonbox* scopeIndicator_ = nullptr;
    int16_t typeCount_ = TypeCount;
};
