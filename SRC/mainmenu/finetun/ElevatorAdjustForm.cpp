/*
 * Edits the elevator part of butterfly: a percent amount for each elevator output and a curve over
 * the brake travel, both belonging to the flight mode at screenIndex. The base class reaches the
 * curve through readCurve, writeCurve, toggleSmooth and markerPosition, while the amounts travel
 * through loadAmounts and store. Curve and smoothing changes reach every flight mode in use when
 * butterfly is global, else only the shown one. refreshing_ marks a load in progress, so that
 * filling the boxes is not stored as an edit.
 */
#include "mainmenu/finetun/ElevatorAdjustForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/tick/Curves.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int OutputFontRole = 1;
constexpr int16_t GapBeforeType = 8;
constexpr int16_t GapBeforeScope = 18;
constexpr int16_t TravelMin = 0;
constexpr int16_t TravelMax = 100;
constexpr int32_t FullScale = 4000;
// Curves of this type are not edited here.
constexpr int32_t FixedCurveType = 12;

} // namespace

ElevatorAdjustForm::ElevatorAdjustForm(Model& model)
    : CurveEditorForm(model, TextId::ElevatorAdjustment, butterfly::HelpPage)
{
    bool global = false;
    {
        const ModelEdit read(model_);
        global = isButterflyGlobal(model_);
        // Capped because boxes_ and previews_ have MaxOutputs slots.
        outputs_ =
            std::min(model_.functionOutputCount(FunctionId::Elevator), butterfly::MaxOutputs);
    }
    // Needs outputs_, since it makes one row for each output.
    addAmountRows();
    buildEditor(
        {ColumnWidth, GapBeforeType, 0, GapBeforeScope, Buttonbox::AlignRight, OfferedTypes},
        global);
    curveBox()->setRange(TravelMin, TravelMax);
    // Without butterfly the amounts are not loaded and no first update runs.
    if (!closeUnlessButterfly(model_))
        return;
    loadAmounts(nullptr);
    update(0);
}

void ElevatorAdjustForm::addAmountRows()
{
    for (int i = 0; i < outputs_; ++i) {
        Row* row = new Row();
        String name("S");
        name.appendFixed(i + 1, 0);
        row->addChild(newLabel(name.c_str(), 0, LabelPadding, OutputFontRole, false));
        boxes_[i] = newPercentBox(butterfly::AmountRange.low, butterfly::AmountRange.high, 0);
        Intbox* box = boxes_[i];
        // The handler holds the box pointer by value, so store learns which amount was changed.
        box->notifyHandler = [this, box] { store(box); };
        row->addChild(box);
        previews_[i] = new PreviewLabel(LabelPadding);
        previews_[i]->flags |= FlagStretch;
        row->addChild(previews_[i]);
        addChild(row);
    }
}

bool ElevatorAdjustForm::isGlobal()
{
    return isButterflyGlobal(model_);
}

void ElevatorAdjustForm::loadAmounts(const Intbox* except)
{
    // Saved and put back instead of cleared, because store calls this with the flag already set
    // and must keep its guard until it is done.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    loadButterflyBoxes(model_, screenIndex, {&group_, 1}, except);
    refreshing_ = wasRefreshing;
}

void ElevatorAdjustForm::store(const Intbox* changed)
{
    // Drops notifications raised while boxes are being filled, and does nothing without a valid
    // flight mode index.
    if (screenIndex < 0 || refreshing_)
        return;
    refreshing_ = true;
    {
        ModelEdit edit(model_);
        storeButterflyBoxes(edit, screenIndex, {&group_, 1}, outputs_, changed);
    }
    // Runs after the edit has ended. Symmetric editing may have moved the other amounts, so their
    // boxes are read again.
    loadAmounts(changed);
    refreshing_ = false;
}

bool ElevatorAdjustForm::readCurve(Model& model, ShownCurve& curve)
{
    const FlightMode* mode = flightModeIn(model, screenIndex);
    if (!mode)
        return false;
    const Curve& stored = mode->brakeElevatorCurve;
    curve.type = stored.type;
    // Copies the full arrays whatever the curve type, so the stored arrays must be at least as
    // large as those of ShownCurve.
    std::memcpy(curve.x, stored.pointsIn, sizeof curve.x);
    std::memcpy(curve.y, stored.pointsOut, sizeof curve.y);
    curve.smooth = mode->brakeSmooth != 0;
    curve.fixed = stored.type == FixedCurveType;
    return true;
}

void ElevatorAdjustForm::writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y)
{
    // The shown mode decides for the whole scope: if its curve has the fixed type, no mode is
    // written, even when butterfly is global.
    const FlightMode* shown = flightModeIn(model_, screenIndex);
    if (!shown || shown->brakeElevatorCurve.type == FixedCurveType)
        return;
    // Only the points this type uses are copied; stored points beyond them keep their old values.
    const int count = Curve::pointCount(type);
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        mode.brakeElevatorCurve.type = type;
        std::memcpy(mode.brakeElevatorCurve.pointsIn, x, count);
        std::memcpy(mode.brakeElevatorCurve.pointsOut, y, count);
    });
    edit.markChanged();
}

bool ElevatorAdjustForm::toggleSmooth(ModelEdit& edit, bool& smooth)
{
    const FlightMode* shown = flightModeIn(model_, screenIndex);
    if (!shown)
        return false;
    // The new state comes from the shown mode and is written to the whole scope instead of
    // flipping each mode. If the shown mode has 0 and another has 1, both end at 1 in global
    // scope.
    smooth = shown->brakeSmooth == 0;
    forFlightModesInScope(model_, screenIndex, isGlobal(),
                          [&](FlightMode& mode) { mode.brakeSmooth = smooth ? 1 : 0; });
    edit.markChanged();
    return true;
}

bool ElevatorAdjustForm::markerPosition(Model& model, int32_t& input, int32_t& output)
{
    // The marker follows the active flight mode, not screenIndex.
    const FlightMode* active = model.activeFlightModeRecord(false);
    if (!active)
        return false;
    // The travel is scaled to the curve's unit range and back: 2000 enters the curve as 2000 /
    // 4000 = 0.5, and a curve result of 0.25 gives an output of 1000.
    const int32_t travel = model.runtime.brakeValue;
    input = travel;
    output = static_cast<int32_t>(curveEval(static_cast<float>(travel) / FullScale,
                                            active->brakeElevatorCurve, nullptr, false,
                                            active->brakeSmooth != 0) *
                                  FullScale);
    return true;
}

void ElevatorAdjustForm::renewPreviews()
{
    // One tuning result serves all rows, and each text is worked out from the amount its box holds
    // now.
    const ButterflyTuning tuning = butterflyTuning(model_, butterfly::Group::Elevator);
    for (int i = 0; i < outputs_; ++i)
        previews_[i]->text =
            butterflyPreviewText(tuning, butterfly::Group::Elevator, boxes_[i]->value);
}

void ElevatorAdjustForm::updateSoftKeys()
{
    Curvebox* box = curveBox();
    const int point = box->selectedPoint;
    if (point < 0) {
        setSymmetricSoftKey(*this);
        softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
        showApplyKey(*this, model_);
        softKeys[3].clear();
        return;
    }
    // The end points cannot move sideways: with 5 points, 1 to 3 get active Left and Right keys,
    // while 0 and 4 get disabled ones.
    const bool inner = point >= 1 && point < box->curvePointCount - 1;
    const int32_t sideways = inner ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[0].setIcon(sideways, &builtinIcon(BuiltinIcon::Left));
    softKeys[1].setIcon(sideways, &builtinIcon(BuiltinIcon::Right));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
}

bool ElevatorAdjustForm::handleEvent(int event, int repeat)
{
    // Read before the base class sees the event, as that may change the selection. A key that
    // arrived with a point selected is thus not taken as an adjust key too.
    const bool pointSelected = curveBox()->selectedPoint >= 0;
    bool handled = CurveEditorForm::handleEvent(event, repeat);
    if (!handled && !pointSelected) {
        handled = handleAdjustKeys(*this, model_, event, true, [this] {
            refresh();
            loadAmounts(nullptr);
        });
    }
    updateSoftKeys();
    return handled;
}

bool ElevatorAdjustForm::update(int elapsedMs)
{
    const bool follow = followActiveFlightMode(*this, model_);
    // The reload comes before renewPreviews, which reads the boxes; in the other order the
    // previews would show the previous mode's amounts until the next update.
    if (follow) {
        refresh();
        loadAmounts(nullptr);
    }
    CurveEditorForm::update(elapsedMs);
    renewPreviews();
    updateSoftKeys();
    return true;
}
