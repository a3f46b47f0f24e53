#pragma once

#include "gui/Form.h"
#include "platform/TextId.h"

#include <cstdint>
#include <memory>

class Buttonbox;
class Canvas;
class FunctionSpec;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class Renderer;

// The Dual Rate/Exponential editor of one function: the rates and
// exponentials (negative side first) of the position the function's
// dual-rate switch is in, in the active flight mode; the switch, its
// proportional smoothing ("Prop."), and for ailerons and rudder the
// symmetric dual rate. Beside the rows the response curve with the live
// input/output marker. Every change is stored at once, into every flight
// mode when the function's rates are global. F3 resets the focused pair,
// F4 fixes the smoothly interpolated values into all positions.
class DrExpoEditForm : public Form
{
public:
    // Rows of the form (focus indices).
    enum RowIndex : int
    {
        RowTitle = 0,
        RowPosition = 2,
        RowRate = 3,
        RowExpo = 4,
        RowSwitch = 5,
        RowSymmetric = 6,
    };
    // The value boxes, in the order of DrExpoForm::Cell.
    enum Box : int
    {
        RateNegative = 0,
        RatePositive,
        ExpoNegative,
        ExpoPositive,
        BoxCount,
    };
    static constexpr int32_t UpdateMs = 100;
    static constexpr int32_t FollowThreshold = 10;
    static constexpr int32_t PictureMargin = 164; // width the rows leave to the picture
    static constexpr int32_t PictureRight = 160;  // the picture's left edge from the right
    static constexpr int32_t PictureTop = 10;
    static constexpr int32_t PictureWidth = 156;
    static constexpr int32_t PictureHeight = 260;

    // Function `functionIndex` of `model` (the running model when null).
    DrExpoEditForm(Model* model, int functionIndex);
    ~DrExpoEditForm() override;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // The widgets from the shown flight mode and position.
    void refresh();
    void updateSoftKeys();

    // Response of the function setting at x (-1..1): expo then rate, interpolated values;
    // one-sided for a single-direction throttle.
    static float response(FunctionSpec& spec, float x, bool oneSided);

    Intbox* box(Box which) const { return boxes_[which]; }
    Inputbox* switchBox() const { return switchBox_; }
    Buttonbox* scopeButton() const { return scopeButton_; }
    Buttonbox* propButton() const { return propButton_; }
    Buttonbox* symmetricButton() const { return symmetricButton_; }
    Lbel* positionLabel() const { return positionLabel_; }
    int shownPosition() const { return shownPosition_; }

private:
    void buildRows();
    void addPairRow(TextId text, Box negative, Box positive, int32_t min, int32_t max,
                    int32_t value);
    void buildSwitchRow();
    void buildSymmetricRow();
    void storeValues();
    void toggleFlag(uint8_t flag);
    void toggleScope();
    void resetFocusedPair();
    void applyInterpolated();
    void followSide(int32_t previous, int32_t input);
    // Moves the focus (and editing) from box `from` to box `to`.
    void moveEditing(Box from, Box to);
    bool oneSided() const;
    bool hasSwitchAndProp() const;
    void paintPicture(const Canvas& canvas);
    void paintSymmetricPicture(Canvas& canvas) const;

    Model* model_;
    int index_;
    int16_t functionId_ = 0;
    int16_t shownFlightMode_ = 0;
    uint8_t shownPosition_ = 0;
    bool refreshing_ = true;
    bool symmetricSet_ = false;
    int16_t lastInput_ = 0;
    int16_t lastOutput_ = 0;
    Intbox* boxes_[BoxCount] = {};
    Inputbox* switchBox_ = nullptr;
    Buttonbox* scopeButton_ = nullptr;
    Buttonbox* propButton_ = nullptr;
    Buttonbox* symmetricButton_ = nullptr;
    Lbel* positionLabel_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};
