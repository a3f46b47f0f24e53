/*
 * Edits the up and down travels of the aileron servos for one flight mode and shows what the
 * controls currently make of them. Changing the control or the percentage writes both to the
 * flight modes in scope; the resulting shift is computed on demand by adjustment(), which the grey
 * figures and applyAdjustment() share. Applying adds that shift to the stored travels and zeroes
 * the percentage, so it is not counted twice. loading_ holds off the write-back while the form
 * itself fills the boxes, and the control rows must exist before refresh() runs.
 */
#include "mainmenu/finetun/AileronDiffForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/FlightModeFields.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr FieldRange TravelRange = fieldRange(AeroFlightModeFields, "ADiffPos");
constexpr FieldRange AdjustRange = fieldRange(AeroFlightModeFields, "ADiffVal");
constexpr int32_t DefaultTravel = 100;
constexpr int32_t AdjustDigits = 4;
constexpr int32_t FullScale = 4000;
// The butterfly adjustment's share of the differential.
constexpr int BrakeAdjustDifferential = 3;
constexpr uint8_t HeaderPadding = 10;
constexpr int16_t SeparatorGap = 2;
constexpr uint32_t EffectiveColour = 0xFF777777;
constexpr int EffectiveRole = 3;
constexpr int TravelDigits = 3;
constexpr uint8_t HelpPage = 5;

// The number right-aligned to `digits` characters, in parentheses.
String bracketed(int32_t value, int digits)
{
    String text("(");
    text.appendFixed(value, 0, digits);
    text.append(")");
    return text;
}

} // namespace

AileronDiffForm::AileronDiffForm()
    : WingMixForm({TextId::AileronDifferential, HelpPage, Model::OptGlobalAileronDiff, TravelRange})
{
    softKeys[2].setText(SoftKey::TextDisabled, &appLocale().text(TextId::Apply));
    buildControlRows();
    addServoHeader(0, "");
    addValueRow(appLocale().text(TextId::Up).c_str(), UpRow, DefaultTravel, false);
    // The index is taken before the child is added, so it names the spacer, whose height is one
    // line of the grey text that paintForm() draws there.
    upGap_ = childCount();
    addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(fontForRole(EffectiveRole)))));
    downRow_ = childCount();
    addValueRow(appLocale().text(TextId::Down).c_str(), DownRow, DefaultTravel, false);

    bool aeroplane = false;
    {
        const ModelEdit read(model_);
        aeroplane = model_.modelType == Model::TypeAircraft;
    }
    if (aeroplane)
        refresh();
    else
        closeForm();
    loading_ = false;
}

void AileronDiffForm::buildControlRows()
{
    Row* header = newDisabledRow();
    header->addChild(newLabel(TextId::Control, 0, HeaderPadding, 0, false));
    Lbel* adjust = newLabel(TextId::Adjust, 0, 0, 0, true);
    adjust->setCentered(true);
    header->addChild(adjust);
    header->addChild(newLabel(TextId::Mode, 0, 0, 0, false));
    addChild(header);

    Row* controls = new Row();
    control_ = new Inputbox(nullptr, fontForRole(0));
    control_->notifyHandler = [this] { onAdjustmentChanged(); };
    controls->addChild(control_);
    controls->addChild(new Spacer(-1, -1));
    adjust_ = newPercentBox(AdjustRange.low, AdjustRange.high, 0, AdjustDigits);
    adjust_->notifyHandler = [this] { onAdjustmentChanged(); };
    controls->addChild(adjust_);
    controls->addChild(new Spacer(-1, -1));
    controls->addChild(newScopeButton());
    addChild(controls);

    addSeparatorLine(*this, SeparatorGap);
}

int8_t* AileronDiffForm::rowValues(FlightMode& mode, int row)
{
    // Any row other than UpRow yields the down travels; the pointer leads into the mode itself, so
    // writes through it change that mode.
    return row == UpRow ? mode.aileronDiffPos : mode.aileronDiffNeg;
}

void AileronDiffForm::copyExtras(const FlightMode& from, FlightMode& to)
{
    // What this screen keeps per flight mode has to be copied here: both travel arrays, the
    // control and its percentage.
    std::copy(std::begin(from.aileronDiffPos), std::end(from.aileronDiffPos), to.aileronDiffPos);
    std::copy(std::begin(from.aileronDiffNeg), std::end(from.aileronDiffNeg), to.aileronDiffNeg);
    to.aileronDiffSwitch = from.aileronDiffSwitch;
    to.aileronDiffValue = from.aileronDiffValue;
}

void AileronDiffForm::refresh()
{
    WingMixForm::refresh();
    // The earlier state is restored at the end, since the constructor also calls this and clears
    // the flag only when it is done.
    const bool wasLoading = loading_;
    loading_ = true;
    {
        const ModelEdit read(model_);
        if (FlightMode* mode = model_.flightModeAt(screenIndex)) {
            adjust_->setValue(mode->aileronDiffValue, true);
            control_->source = mode->aileronDiffSwitch;
        }
    }
    updateApplyKey();
    loading_ = wasLoading;
}

bool AileronDiffForm::canApply() const
{
    return !control_->isEmpty() && adjust_->value != 0;
}

void AileronDiffForm::updateApplyKey()
{
    softKeys[2].kind = canApply() && screenIndex >= 0 ? SoftKey::TextKey : SoftKey::TextDisabled;
}

void AileronDiffForm::onAdjustmentChanged()
{
    if (loading_ || screenIndex < 0)
        return;
    {
        ModelEdit edit(model_);
        forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
            mode.aileronDiffSwitch = control_->source;
            mode.aileronDiffValue = static_cast<int8_t>(adjust_->value);
        });
        edit.markChanged();
    }
    updateApplyKey();
}

int32_t AileronDiffForm::adjustment()
{
    // Integer division drops the fraction toward zero: a control value of 2000 at 25 percent gives
    // 50000 / 4000 = 12.
    return control_->isEmpty() ? 0 : control_->source.value() * adjust_->value / FullScale;
}

void AileronDiffForm::applyAdjustment()
{
    if (!canApply() || screenIndex < 0)
        return;
    // Taken before the percentage is zeroed below, after which adjustment() would return 0.
    const int32_t shift = adjustment();
    ModelEdit edit(model_);
    FlightMode* shown = model_.flightModeAt(screenIndex);
    if (!shown)
        return;
    loading_ = true;
    // The shown boxes are the base, so every mode in scope receives the shown mode's travels plus
    // the shift, not a shift of its own travels. With a shift of 12, up 80 becomes 92 and down 80
    // becomes 68, before the limits apply.
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        for (int i = 0; i < servoCount(); ++i) {
            mode.aileronDiffPos[i] = static_cast<int8_t>(
                std::clamp(valueBox(UpRow, i)->value + shift, TravelRange.low, TravelRange.high));
            mode.aileronDiffNeg[i] = static_cast<int8_t>(
                std::clamp(valueBox(DownRow, i)->value - shift, TravelRange.low, TravelRange.high));
        }
        mode.aileronDiffValue = 0;
    });
    edit.markChanged();
    reloadBoxes(*shown, nullptr);
    adjust_->setValue(0, true);
    updateApplyKey();
    loading_ = false;
}

bool AileronDiffForm::handleEvent(int event, int repeat)
{
    if (event != KEY_3)
        return WingMixForm::handleEvent(event, repeat);
    // Form is called directly, passing over WingMixForm's handling; the shift is applied only when
    // Form leaves the key unused.
    if (!Form::handleEvent(event, repeat))
        applyAdjustment();
    return true;
}

int32_t AileronDiffForm::effectiveTravel(int row, int servo)
{
    const Intbox* box = valueBox(row, servo);
    if (!box)
        return 0;
    int32_t butterfly = 0;
    {
        const ModelEdit read(model_);
        if (FlightMode* mode = model_.flightModeAt(screenIndex)) {
            const int32_t amount = model_.runtime.brakeValue;
            // The first product is scaled down once before the sum, and the sum once more: with
            // both runtime values at 4000, a share of 10 and a servo value of 5, (40000 + 20000) /
            // 4000 = 15.
            butterfly = (amount * model_.runtime.brakeAdjustValue *
                             mode->brakeAdjust[BrakeAdjustDifferential] / FullScale +
                         amount * mode->brakeDiff[servo]) /
                        FullScale;
        }
    }
    const int32_t shift = adjustment();
    // A positive butterfly value adds to the up travel only and a negative one to the down travel
    // only, so -15 leaves up alone and raises down by 15.
    const int32_t travel = row == UpRow ? shift + box->value + std::max(butterfly, 0)
                                        : box->value - shift - std::min(butterfly, 0);
    return std::clamp(travel, TravelRange.low, TravelRange.high);
}

void AileronDiffForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    const int n = servoCount();
    if (n < 1)
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(EffectiveRole);
    const int32_t unitWidth = textWidth(fontForRole(0), percentUnit());
    const int32_t right = origin.x + canvas.width() - childAt(downRow_)->padding;
    const int32_t column = columnWidth(n);
    // The up figures stand in the spacer kept for them, the down figures just below the down row;
    // both move with the scroll position.
    const int32_t rowTop[Rows] = {origin.y + childOffset(upGap_) - scrollPos,
                                  origin.y + childOffset(downRow_) +
                                      childAt(downRow_)->layoutHeight() - scrollPos};
    drawColor = EffectiveColour;
    for (int row = 0; row < Rows; ++row) {
        for (int i = 0; i < n; ++i) {
            const String text = bracketed(effectiveTravel(row, i), TravelDigits);
            // Columns are counted back from the right edge: with two servos, servo 0 ends one
            // column width left of servo 1. Taking off the box padding and the unit's width ends
            // the figure under the digits instead of under the unit.
            const int32_t end =
                right - (n - 1 - i) * column - valueBox(row, i)->padding - unitWidth;
            canvas.drawText(end - textWidth(font, text.c_str()), rowTop[row], text.c_str(), font);
        }
    }
}
