/*
 * Runs the swash mix screen: rows of percentages and a ring switch on the left, a live picture of
 * the cyclic outputs on the right. The constructor builds the rows with the model's present values
 * and then binds them, so that later changes go straight into the model through the setters in
 * bindFields(). Painting takes the outputs from the model's runtime but the ring state from the
 * widgets. A wizard key sets goBack_ or goNext_ before the form closes, and result() reports them
 * afterwards.
 */
#include "mainmenu/finetun/SwashMixForm.h"

#include "mainmenu/WizardStep.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ModelFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int HelpPage = 71;
constexpr uint8_t LabelPadding = 10;
// The swash mixes share one range and default.
constexpr FieldRange MixRange = fieldRange(HeliFields, "Swash-Aileron");
constexpr int32_t MixDefault = fieldDefault(HeliFields, "Swash-Aileron");
constexpr int32_t RingMin = 50;
constexpr int32_t RingMax = 150;
constexpr int32_t RingDefault = 100;
constexpr int32_t Centre = SwashMixForm::PictureSize / 2;
// From the centre to the edge are 50 pixels, so an output of 4000 units lands on the edge.
constexpr int32_t UnitsPerPixel = 80;
// A ring of 100 percent is 4000 units, which at 80 units per pixel is the full 50 pixels.
constexpr int32_t UnitsPerRingPercent = 40;
constexpr int32_t MarkerRadius = 5;

// Rows of the three mixing amounts: the function whose label names the row
// and the built-in name without it.
struct MixRow
{
    int16_t functionId;
    TextId text;
};
// The order is that of Model::swashMix: row i shows and stores swashMix[i], so entries cannot be
// moved here alone.
constexpr MixRow MixRows[3] = {{8, TextId::Roll}, {9, TextId::Elevator449}, {10, TextId::Pitch}};
constexpr int16_t RollFunction = 8;
constexpr int16_t ElevatorFunction = 9;

bool isHelicopter(const Model& model)
{
    return model.modelType == Model::TypeHelicopter;
}

} // namespace

// wizard_ is initialised through model_, which works because model_ is declared first in the
// class; swapping the two members would read an unset pointer.
SwashMixForm::SwashMixForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    // The constructor carries on after closing, so the widgets exist for painting and for the
    // accessors. The setters in bindFields() check the type themselves and leave such a model
    // unchanged.
    if (model_->modelType != Model::TypeHelicopter)
        closeForm();
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::SwashMix));
    {
        // buildRows() reads the model without a scope of its own and relies on this one. Binding
        // comes after it because it needs the boxes to exist.
        const ModelEdit read(*model_);
        buildRows();
    }
    bindFields();
}

// Adds a label and a percent box as one row. The row itself is handed out only when rowOut is
// given, which the ring value uses to hide its row later.
Intbox* SwashMixForm::addValueRow(const char* label, int32_t min, int32_t max, int32_t defaultValue,
                                  int32_t value, Row** rowOut)
{
    Row* row = new Row();
    row->addChild(new Lbel(label, 0, LabelPadding, fontForRole(0)));
    Intbox* box = new Intbox(min, max, defaultValue, 1, 4, nullptr, fontForRole(0));
    box->setUnitText(appLocale().text(TextId::Percent).c_str());
    box->setValue(value, true);
    row->addChild(box);
    addChild(row);
    if (rowOut)
        *rowOut = row;
    return box;
}

void SwashMixForm::buildRows()
{
    for (int i = 0; i < 3; ++i) {
        const ModelFunction* function = model_->findFunction(MixRows[i].functionId);
        // A function the model has gives its own label; otherwise the built-in text names the row.
        const char* label =
            function ? function->label.c_str() : appLocale().text(MixRows[i].text).c_str();
        mixBoxes_[i] = addValueRow(label, MixRange.low, MixRange.high, MixDefault,
                                   model_->swashMix[i], nullptr);
    }
    addChild(new Spacer(-1, 8));

    const bool ring = model_->globalOption(Model::OptSwashRing);
    Row* ringRow = new Row();
    ringRow->addChild(
        new Lbel(appLocale().text(TextId::SwashRing).c_str(), 0, LabelPadding, fontForRole(0)));
    ringButton_ = new Buttonbox(nullptr, nullptr, fontForRole(0));
    ringRow->addChild(ringButton_);
    addChild(ringRow);

    ringValueBox_ = addValueRow(appLocale().text(TextId::Value).c_str(), RingMin, RingMax,
                                RingDefault, model_->swashRingValue, &ringValueRow_);
    // The ring percentage is shown only while the ring is on, and paintPicture() takes this
    // visibility as the ring state.
    ringValueRow_->setVisible(ring);
}

void SwashMixForm::bindFields()
{
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the callbacks outlive the loop.
        bindModelField(
            *mixBoxes_[i], *model_, [i](const Model& model) { return model.swashMix[i]; },
            [i](Model& model, int32_t percent) {
                if (isHelicopter(model))
                    model.swashMix[i] = static_cast<int8_t>(percent);
            });
    }
    bindModelField(
        *ringValueBox_, *model_, [](const Model& model) { return model.swashRingValue; },
        [](Model& model, int32_t percent) {
            // The ring range reaches 150, which needs the unsigned byte; int8_t would end at 127.
            if (isHelicopter(model))
                model.swashRingValue = static_cast<uint8_t>(percent);
        });
    // After a change the row follows ringOn(), which asks the model again, so it shows what was
    // really stored even when the setter refused.
    bindModelField(
        *ringButton_, *model_,
        [](const Model& model) { return model.globalOption(Model::OptSwashRing); },
        [](Model& model, bool on) {
            if (isHelicopter(model))
                model.setGlobalOption(Model::OptSwashRing, on);
        },
        [this] { ringValueRow_->setVisible(ringOn()); });
}

bool SwashMixForm::ringOn() const
{
    const ModelEdit read(*model_);
    return model_->globalOption(Model::OptSwashRing);
}

bool SwashMixForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const WizardKey key = wizardKey(event, wizard_);
    if (key == WizardKey::None)
        return false;
    // Both flags stay false for a key that merely closes the form, and a Next outside the wizard
    // counts as such a key.
    goBack_ = key == WizardKey::Back;
    goNext_ = key == WizardKey::Next && wizard_;
    closeForm();
    return true;
}

int64_t SwashMixForm::result()
{
    return wizardResult(wizard_, goBack_, goNext_);
}

// Turns the two outputs into picture coordinates, with right for positive roll and up for positive
// elevator. Without the ring each axis is scaled by itself and not limited here.
SwashMixForm::Marker SwashMixForm::markerPosition(int32_t roll, int32_t elevator, bool ring,
                                                  int32_t ringValue)
{
    if (!ring)
        return {Centre + roll / UnitsPerPixel, Centre - elevator / UnitsPerPixel};
    const double limit = static_cast<double>(ringValue) * UnitsPerRingPercent;
    // With roll as the first argument the angle is measured from the upward elevator axis, which
    // is why sine gives x and cosine gives y below. Both outputs at zero give angle 0 and reach 0,
    // so the marker sits in the centre.
    const double angle = std::atan2(static_cast<double>(roll), static_cast<double>(elevator));
    // The ring shortens the deflection but keeps its direction. Roll 4000 and elevator 4000 with a
    // ring of 100 have a length of about 5657, cut to 4000; each axis then moves 35 pixels, giving
    // (85, 15).
    const double reach = std::min(std::hypot(static_cast<double>(roll), elevator), limit);
    return {Centre + static_cast<int32_t>(std::sin(angle) * reach / UnitsPerPixel),
            Centre - static_cast<int32_t>(std::cos(angle) * reach / UnitsPerPixel)};
}

void SwashMixForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.width(), canvas.height(), Frame::BoxRadius);
    Canvas rows(&canvas);
    // The rows end 121 pixels from the right and the picture begins at 111, which leaves a gap of
    // 10 pixels.
    rows.setRect(0, 0, canvas.width() - RowsMargin, canvas.height());
    paint(rows, false);
    paintPicture(canvas);
}

void SwashMixForm::paintPicture(const Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t left = at.x + canvas.width() - PictureRight;
    const int32_t top = at.y + PictureTop;
    drawColor = themeColor(ColourForeground);
    canvas.drawRect(left, top, PictureSize, PictureSize);
    // The side of 101 pixels is odd, so the cross lines fall on a true middle pixel with 50 on
    // either side.
    canvas.drawVLine(top, top + PictureSize - 1, left + Centre);
    canvas.drawHLine(left, left + PictureSize - 1, top + Centre);

    int32_t rollOutput = 0;
    int32_t elevatorOutput = 0;
    bool both = false;
    {
        // The outputs are copied out here so that the scope is closed again before the drawing
        // below.
        const ModelEdit read(*model_);
        const ModelFunction* roll = model_->findFunction(RollFunction);
        const ModelFunction* elevator = model_->findFunction(ElevatorFunction);
        rollOutput = roll ? model_->functionRuntime(*roll).output : 0;
        elevatorOutput = elevator ? model_->functionRuntime(*elevator).output : 0;
        both = roll && elevator;
    }

    const bool ring = ringValueRow_->isVisible();
    const int32_t ringValue = ringValueBox_->value;
    // Half the percentage is the radius in pixels, matching the limit in markerPosition(): 100
    // percent gives 50 pixels, the same as 4000 units at 80 per pixel.
    if (ring && ringValue > 1)
        canvas.drawCircle(left + Centre, top + Centre, ringValue / 2);
    // The marker stays in the centre unless the model has both the roll and the elevator function.
    Marker marker{Centre, Centre};
    if (both)
        marker = markerPosition(rollOutput, elevatorOutput, ring, ringValue);
    canvas.drawCircle(left + marker.x, top + marker.y, MarkerRadius);
}
