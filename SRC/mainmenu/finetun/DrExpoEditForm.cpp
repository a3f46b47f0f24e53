/*
 * Edits the dual rate and expo of one model function while following the live controls. The
 * constructor builds the rows, then refresh copies the shown flight mode's values for the shown
 * switch position into the boxes. A periodic update reads the active flight mode, switch position
 * and input, and refreshes when mode or position changes. Changes in the boxes go the other way,
 * through storeValues into the model at once, for the shown flight mode or for every one when the
 * function is global. The flag refreshing_ keeps the form's own updates of the boxes from being
 * stored as user edits.
 */
#include "mainmenu/finetun/DrExpoEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/FunctionFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int HelpPage = 23;
constexpr int16_t BoxColumn = 77;
constexpr int16_t PositionSpacer = 4;
constexpr int16_t SymmetricPictureWidth = 40;
constexpr int16_t SymmetricPictureHeight = 16;
constexpr int16_t PictureGap = 10;
constexpr FieldRange RateRange = function_fields::RateRange;
constexpr FieldRange ExpoRange = function_fields::ExpoRange;
constexpr int32_t RateDefault = 100;
constexpr int32_t ExpoDefault = 0;
constexpr float PercentScale = 100.0f;
constexpr uint32_t AxisColour = 0xFF777777;
// The curve's centre in pixels inside the picture; a response of 1.0 lies PixelsPer100 above it,
// at 130 - 78 = 52.
constexpr int32_t CentreX = 78;
constexpr int32_t CentreY = 130;
constexpr int32_t PixelsPer100 = 78;
// 32 points 5 pixels apart run from pixel 0 to pixel 155, so the middle falls at 77.5, next to
// CentreX.
constexpr int32_t CurvePoints = 32;
constexpr int32_t CurveStep = 5;
constexpr float CurveWidth = 3.0f;
// Input units that span the full picture width: 4000 puts the marker half a width from the centre.
constexpr int32_t MarkerScale = 8000;
constexpr int32_t TextMargin = 3;
constexpr int32_t TextRight = 153;
constexpr int TextFontRole = 3;

// A function with a symmetric-dual-rate row.
bool hasSymmetricRow(int16_t id)
{
    // For other functions buildSymmetricRow is not run, which is why symmetricButton_ is tested
    // for null before use.
    return id == FunctionId::Ailerons || id == FunctionId::Rudder;
}

// Null when the flight mode or its spec does not exist; every caller here tests for that.
FunctionSpec* specOf(Model& model, int mode, int index)
{
    FlightMode* flightMode = model.flightModeAt(mode);
    return flightMode ? flightMode->functionSpecs.at(static_cast<uint16_t>(index)) : nullptr;
}

// Every flight mode's spec of the function when `global`, else the shown one.
template <class Action> void forSpecs(Model& model, int shown, int index, bool global, Action act)
{
    // With `global` false and `shown` 2 only mode 2 is visited. Modes without a spec are skipped,
    // and the second argument tells the action whether it has the shown one.
    for (int m = 0; m < model.flightModeCount; ++m) {
        if (global || m == shown) {
            if (FunctionSpec* spec = specOf(model, m, index))
                act(*spec, m == shown);
        }
    }
}

// Rounds to the nearest whole percent, halves away from zero: 0.746 becomes 75. The result must
// fit int8_t, so fractions above 1.27 are out of range.
int8_t roundPercent(float fraction)
{
    return static_cast<int8_t>(std::lround(fraction * PercentScale));
}

} // namespace

// Without a model the form works on the one in the configuration, so model_ is not null
// afterwards.
DrExpoEditForm::DrExpoEditForm(Model* model, int functionIndex)
    : model_(model ? model : &appConfig().model), index_(functionIndex),
      renderer_(std::make_unique<Renderer>())
{
    setTitle(&appLocale().text(TextId::DualRateExponentialEdit));
    helpPage = HelpPage;
    setPanelStyle(*this);
    // The Clr key depends on which row has the focus, so the keys are worked out again whenever
    // the form notifies.
    notifyHandler = [this] { updateSoftKeys(); };
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
    softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Apply));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    setSymmetricSoftKey(*this);

    // Must be set before refresh, which looks up the spec by this flight mode.
    shownFlightMode_ = activeFlightMode(*model_);
    {
        const ModelEdit read(*model_);
        buildRows();
    }
    refresh();
    // Picks up the real switch position before the first paint; refresh above could only use the
    // initial one.
    update(0);
    // From here on the box and button handlers act; while the flag is set they return without
    // touching the model.
    refreshing_ = false;
}

// Defined here, where Renderer is a complete type, because deleting it through the unique_ptr
// needs that.
DrExpoEditForm::~DrExpoEditForm() = default;

// Creates the widgets that refresh fills, so it has to run first. RowRate and RowExpo are compared
// with focusIndex elsewhere; check them when adding, moving or dropping a child ahead of those
// rows.
void DrExpoEditForm::buildRows()
{
    const ModelFunction* function = model_->function(index_);
    // Kept for the choices that depend on the function: the symmetric row and the one-sided
    // throttle.
    functionId_ = function ? function->id : FunctionId::None;
    String title("\xC2\xBB");
    title.append(function ? function->label.c_str() : "");
    title.append("\xC2\xAB");

    Row* titleRow = new Row();
    titleRow->addChild(newLabel(title.c_str(), 0, 0, 1, true));
    scopeButton_ = newIconButton(scopeIcon(false));
    onPress(*scopeButton_, [this] { toggleScope(); });
    titleRow->addChild(scopeButton_);
    addChild(titleRow);
    addChild(new Spacer(-1, PositionSpacer));

    // Display only: refresh writes the position number, and the two icons head the columns of the
    // boxes below, which use the same BoxColumn width.
    Row* positionRow = newDisabledRow();
    positionLabel_ = newLabel("", 0, 0, 1, true);
    positionRow->addChild(positionLabel_);
    for (BuiltinIcon icon : {BuiltinIcon::Dec, BuiltinIcon::Inc}) {
        Buttonbox* cell = newIconButton(builtinIcon(icon));
        cell->setDisabled(true);
        positionRow->addChild(cell, BoxColumn);
    }
    addChild(positionRow);

    addPairRow(TextId::Rate, RateNegative, RatePositive, RateRange.low, RateRange.high,
               RateDefault);
    addPairRow(TextId::Exponential, ExpoNegative, ExpoPositive, ExpoRange.low, ExpoRange.high,
               ExpoDefault);
    // A one-sided throttle has no negative expo to edit. Hiding happens just once, here, but
    // updateSoftKeys sets the disabled state again on each call and so has to repeat the oneSided
    // test.
    if (oneSided()) {
        boxes_[ExpoNegative]->setVisible(false);
        boxes_[ExpoNegative]->setDisabled(true);
    }
    buildSwitchRow();
    if (hasSymmetricRow(functionId_))
        buildSymmetricRow();
}

// Adds the negative and positive box of one quantity. `value` is just a starting value that
// refresh replaces when the spec exists.
void DrExpoEditForm::addPairRow(TextId text, Box negative, Box positive, int32_t min, int32_t max,
                                int32_t value)
{
    Row* row = new Row();
    row->addChild(newLabel(text, 0, 0, 0, true));
    for (Box which : {negative, positive}) {
        Intbox* box = newPercentBox(min, max, value);
        box->notifyHandler = [this] { storeValues(); };
        row->addChild(box, BoxColumn);
        // The slot is the Box index, which refresh, storeValues and moveEditing use to find the
        // box again.
        boxes_[which] = box;
    }
    addChild(row);
}

void DrExpoEditForm::buildSwitchRow()
{
    Row* row = new Row();
    row->addChild(newLabel(TextId::Switch, 0, 0, 0, false));
    // Starts without a switch; refresh assigns the spec's own.
    switchBox_ = new Inputbox(nullptr, fontForRole(0));
    switchBox_->flags |= FlagStretch;
    switchBox_->notifyHandler = [this] { storeValues(); };
    row->addChild(switchBox_);
    row->addChild(newLabel(TextId::Prop, 0, 0, 0, false));
    propButton_ = newIconButton(checkIcon(false));
    onPress(*propButton_, [this] { toggleFlag(FunctionSpec::FlagSmoothRate); });
    row->addChild(propButton_);
    addChild(row);
}

void DrExpoEditForm::buildSymmetricRow()
{
    Row* row = new Row();
    row->addChild(newLabel(TextId::SymmetricDr, 0, 0, 0, false));
    row->addChild(new Spacer(PictureGap, -1), PictureGap);
    // The drawing follows symmetricSet_, which refresh and toggleFlag keep in step with the check
    // icon.
    auto* picture =
        new Paintbox(SymmetricPictureWidth, paintBy(this, &DrExpoEditForm::paintSymmetricPicture));
    picture->height = SymmetricPictureHeight;
    row->addChild(picture, SymmetricPictureWidth);
    row->addChild(new Spacer(-1, -1));
    symmetricButton_ = newIconButton(checkIcon(false));
    onPress(*symmetricButton_, [this] { toggleFlag(FunctionSpec::FlagSymmetric); });
    row->addChild(symmetricButton_);
    addChild(row);
}

// Needs both the throttle function and the model's single-direction flag. It is worked out on each
// call, so a changed model flag takes effect without rebuilding the form.
bool DrExpoEditForm::oneSided() const
{
    return functionId_ == FunctionId::Throttle &&
           (model_->modelFlags & Model::FlagSingleMotorDirection) != 0;
}

// Loads the widgets from the spec of the shown flight mode and position. Without a spec the boxes
// keep their old contents and just the position text, scope icon and soft keys are updated.
void DrExpoEditForm::refresh()
{
    String position(appLocale().text(TextId::Position).c_str());
    position.append(" ");
    // Positions count from 0 in the model and from 1 on screen: 0 is shown as 1.
    position.appendFixed(shownPosition_ + 1, 0);
    positionLabel_->text = position;

    // The old state is restored at the end rather than cleared, so a refresh inside an already
    // guarded stretch does not lift that guard early.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    {
        const ModelEdit read(*model_);
        const ModelFunction* function = model_->function(index_);
        if (FunctionSpec* spec = specOf(*model_, shownFlightMode_, index_)) {
            const int p = shownPosition_;
            // The order must match the Box values, since the loop below uses its counter as index
            // into both arrays.
            const int8_t values[BoxCount] = {
                spec->rate[p][FunctionSpec::Negative], spec->rate[p][FunctionSpec::Positive],
                spec->expo[p][FunctionSpec::Negative], spec->expo[p][FunctionSpec::Positive]};
            for (int b = 0; b < BoxCount; ++b)
                boxes_[b]->setValue(values[b], true);
            switchBox_->source = spec->drSwitch;
            propButton_->icon = &checkIcon(spec->flags & FunctionSpec::FlagSmoothRate);
            symmetricSet_ = (spec->flags & FunctionSpec::FlagSymmetric) != 0;
            if (symmetricButton_)
                symmetricButton_->icon = &checkIcon(symmetricSet_);
        }
        scopeButton_->icon =
            &scopeIcon(function && (function->flags & ModelFunction::FlagGlobalRate));
    }
    refreshing_ = wasRefreshing;
    // Comes last because the Apply key is decided from the switch and prop icon just loaded.
    updateSoftKeys();
}

// The prop state is read back from the button by comparing icon addresses. This works as long as
// the icon is set through checkIcon and checkIcon returns the same object for the same state.
bool DrExpoEditForm::hasSwitchAndProp() const
{
    return !switchBox_->isEmpty() && propButton_->icon == &checkIcon(true);
}

// Enables Clr on the rate and expo rows and Apply when a switch and prop are both set, then locks
// the negative boxes during symmetric editing.
void DrExpoEditForm::updateSoftKeys()
{
    const bool pairFocused = focusIndex == RowRate || focusIndex == RowExpo;
    softKeys[2].kind = pairFocused ? SoftKey::TextKey : SoftKey::TextDisabled;
    softKeys[3].kind = hasSwitchAndProp() ? SoftKey::TextKey : SoftKey::TextDisabled;
    const bool symmetric = isSymmetricEdit();
    // The focus has to leave the negative boxes before they are disabled below, or the user would
    // be left on a box that takes no input.
    if (symmetric) {
        moveEditing(RateNegative, RatePositive);
        moveEditing(ExpoNegative, ExpoPositive);
    }
    boxes_[RateNegative]->setDisabled(symmetric);
    boxes_[ExpoNegative]->setDisabled(symmetric || oneSided());
}

// Hands focus, and an edit in progress, from one box to its partner. Does nothing unless `from`
// has the focus, so callers may try several pairs in turn.
void DrExpoEditForm::moveEditing(Box from, Box to)
{
    Intbox* source = boxes_[from];
    if (!source->isFocusedLeaf())
        return;
    // Read before the focus moves, since it describes the box being left.
    const bool editing = source->isEditing();
    if (editing)
        source->setValue(source->value, true);
    // A synthetic Enter opens the new box for editing, so the user can go on turning without
    // pressing again. It is sent only if the box accepted the focus.
    if (boxes_[to]->focus() && editing)
        handleEvent(KEY_ENTER, 1);
}

// Writes all four boxes and the switch, not just the one that changed, so the boxes must match the
// shown spec whenever a handler can reach this.
void DrExpoEditForm::storeValues()
{
    if (refreshing_ || focusIndex < 0)
        return;
    int32_t values[BoxCount];
    for (int b = 0; b < BoxCount; ++b)
        values[b] = boxes_[b]->value;
    // Keeps a notification raised by setValue below from entering this method again.
    refreshing_ = true;
    {
        ModelEdit edit(*model_);
        const FunctionSpec* shown = specOf(*model_, shownFlightMode_, index_);
        const ModelFunction* function = model_->function(index_);
        if (shown && function) {
            const int p = shownPosition_;
            if (isSymmetricEdit()) {
                // Moves the negative side by the same amount as the positive one, keeping their
                // difference. With negative 80, stored positive 100 and the box now at 105, the
                // negative becomes 80 + 105 - 100 = 85, held within the range. Only the pair being
                // edited moves.
                const auto follow = [&](Box negative, Box positive, int8_t stored, FieldRange r) {
                    if (!boxes_[positive]->isFocusedLeaf())
                        return;
                    values[negative] =
                        std::clamp(values[negative] + values[positive] - stored, r.low, r.high);
                    boxes_[negative]->setValue(values[negative], true);
                };
                // The stored positive value is still the one from before this edit, as the specs
                // are written further down; writing first would make the difference zero.
                follow(RateNegative, RatePositive, shown->rate[p][FunctionSpec::Positive],
                       RateRange);
                follow(ExpoNegative, ExpoPositive, shown->expo[p][FunctionSpec::Positive],
                       ExpoRange);
            }
            const SwitchItem drSwitch = switchBox_->source;
            // For a global function the other flight modes receive the same values for this
            // position.
            forSpecs(*model_, shownFlightMode_, index_,
                     function->flags & ModelFunction::FlagGlobalRate,
                     [&](FunctionSpec& spec, bool) {
                         spec.setPositionValues(static_cast<int8_t>(values[RateNegative]),
                                                static_cast<int8_t>(values[RatePositive]),
                                                static_cast<int8_t>(values[ExpoNegative]),
                                                static_cast<int8_t>(values[ExpoPositive]), p);
                         spec.drSwitch = drSwitch;
                     });
            edit.markChanged();
        }
    }
    refreshing_ = false;
    updateSoftKeys();
}

// The new state comes from the shown flight mode and is set, not flipped, in each mode in scope.
// If the shown mode is off and another is on, a global toggle leaves both on.
void DrExpoEditForm::toggleFlag(uint8_t flag)
{
    if (refreshing_)
        return;
    bool on = false;
    {
        ModelEdit edit(*model_);
        FunctionSpec* shown = specOf(*model_, shownFlightMode_, index_);
        const ModelFunction* function = model_->function(index_);
        if (!shown || !function)
            return;
        on = !(shown->flags & flag);
        forSpecs(*model_, shownFlightMode_, index_, function->flags & ModelFunction::FlagGlobalRate,
                 [&](FunctionSpec& spec, bool) {
                     spec.flags = static_cast<uint8_t>(on ? spec.flags | flag : spec.flags & ~flag);
                     // Smooth rate also turns on the switch's proportional flag where the switch
                     // allows it. Turning smooth rate off leaves that flag as it is.
                     if (flag == FunctionSpec::FlagSmoothRate && on &&
                         spec.drSwitch.hasFlag(SwitchItem::FlagProportionalAllowed))
                         spec.drSwitch.flags |= SwitchItem::FlagProportional;
                 });
        edit.markChanged();
        // The box must take over the changed switch, because storeValues writes the box's copy
        // back and would otherwise undo the proportional flag.
        if (flag == FunctionSpec::FlagSmoothRate)
            switchBox_->source = shown->drSwitch;
    }
    if (flag == FunctionSpec::FlagSmoothRate) {
        propButton_->icon = &checkIcon(on);
    } else if (symmetricButton_) {
        symmetricSet_ = on;
        symmetricButton_->icon = &checkIcon(on);
    }
    updateSoftKeys();
}

void DrExpoEditForm::toggleScope()
{
    if (refreshing_)
        return;
    bool global = false;
    {
        // This read ends before the question below, so no ModelEdit of this method is open during
        // confirmGlobal; the function is looked up again afterwards.
        const ModelEdit read(*model_);
        const ModelFunction* function = model_->function(index_);
        global = function && (function->flags & ModelFunction::FlagGlobalRate);
    }
    // Only the step to global asks, because it overwrites the other flight modes' values.
    // Declining leaves the model untouched.
    if (!global && !confirmGlobal())
        return;
    ModelEdit edit(*model_);
    ModelFunction* function = model_->function(index_);
    const FunctionSpec* shown = specOf(*model_, shownFlightMode_, index_);
    if (!function || !shown)
        return;
    function->flags ^= ModelFunction::FlagGlobalRate;
    global = (function->flags & ModelFunction::FlagGlobalRate) != 0;
    edit.markChanged();
    scopeButton_->icon = &scopeIcon(global);
    // Back to separate copies nothing: each flight mode keeps the values it had while they were
    // shared.
    if (!global)
        return;
    // Only these two flag bits are taken from the shown spec; each flight mode keeps its remaining
    // bits.
    constexpr uint8_t Copied = FunctionSpec::FlagSymmetric | FunctionSpec::FlagSmoothRate;
    const FunctionSpec source = *shown;
    forSpecs(*model_, shownFlightMode_, index_, true, [&](FunctionSpec& spec, bool isShown) {
        if (isShown)
            return;
        // The byte size serves as element count, which holds because the elements are int8_t. A
        // wider type would need a real count. Every switch position is copied, not just the shown
        // one.
        std::copy_n(&source.expo[0][0], sizeof source.expo, &spec.expo[0][0]);
        std::copy_n(&source.rate[0][0], sizeof source.rate, &spec.rate[0][0]);
        spec.drSwitch = source.drSwitch;
        spec.flags = static_cast<uint8_t>((spec.flags & ~Copied) | (source.flags & Copied));
    });
}

// Sets both sides of the focused pair to the default, 100 for rate or 0 for expo, at the shown
// position only. On other rows it does nothing.
void DrExpoEditForm::resetFocusedPair()
{
    const bool rates = focusIndex == RowRate;
    if (!rates && focusIndex != RowExpo)
        return;
    {
        ModelEdit edit(*model_);
        const ModelFunction* function = model_->function(index_);
        if (!function)
            return;
        const int p = shownPosition_;
        forSpecs(*model_, shownFlightMode_, index_, function->flags & ModelFunction::FlagGlobalRate,
                 [&](FunctionSpec& spec, bool) {
                     // A reference to the two sides at this position, so the assignment below
                     // writes straight into the spec.
                     int8_t(&pair)[2] = rates ? spec.rate[p] : spec.expo[p];
                     pair[0] = pair[1] = static_cast<int8_t>(rates ? RateDefault : ExpoDefault);
                 });
        edit.markChanged();
    }
    refresh();
}

// Freezes the rate and expo in effect at this moment as fixed values and removes the switch that
// was mixing them.
void DrExpoEditForm::applyInterpolated()
{
    if (!hasSwitchAndProp())
        return;
    {
        ModelEdit edit(*model_);
        FunctionSpec* shown = specOf(*model_, shownFlightMode_, index_);
        const ModelFunction* function = model_->function(index_);
        if (!shown || !function)
            return;
        float rate[2] = {};
        float expo[2] = {};
        // Taken from the shown flight mode before anything is written; a global function gets
        // these same numbers in its other modes too.
        shown->currentRate(&rate[FunctionSpec::Negative], &rate[FunctionSpec::Positive]);
        shown->currentExpo(&expo[FunctionSpec::Negative], &expo[FunctionSpec::Positive]);
        forSpecs(*model_, shownFlightMode_, index_, function->flags & ModelFunction::FlagGlobalRate,
                 [&](FunctionSpec& spec, bool) {
                     // Every position receives the same pair, so the result no longer depends on
                     // the switch position. A current rate of 0.746 is stored as 75 in each.
                     for (int p = 0; p < FunctionSpec::Positions; ++p) {
                         for (int side = 0; side < 2; ++side) {
                             spec.rate[p][side] = roundPercent(rate[side]);
                             spec.expo[p][side] = roundPercent(expo[side]);
                         }
                     }
                     spec.drSwitch.clear();
                 });
        edit.markChanged();
    }
    refresh();
}

bool DrExpoEditForm::handleEvent(int event, int repeat)
{
    // The base form goes first, so the keys below act only when it has not used the event.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        // The key can change symmetric editing, so the negative boxes have to be locked or
        // released right after it.
        handleSymmetricKey(*this, event);
        updateSoftKeys();
        return true;
    case KEY_2:
        openReceiverMonitor();
        return true;
    case KEY_3:
        resetFocusedPair();
        return true;
    case KEY_4:
        applyInterpolated();
        return true;
    case KEY_5:
    // There is nothing to save or discard on leaving, as edits were stored when they were made.
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

// Moves the focus to the side the control is pushed to. It reacts only when the input crosses the
// threshold, not while it stays beyond, so a user holding the stick can still pick the other side
// by hand.
void DrExpoEditForm::followSide(int32_t previous, int32_t input)
{
    if (previous <= FollowThreshold && input > FollowThreshold) {
        // If neither negative box has the focus, the expo call finds nothing to move and returns.
        if (boxes_[RateNegative]->isFocusedLeaf())
            moveEditing(RateNegative, RatePositive);
        else
            moveEditing(ExpoNegative, ExpoPositive);
    } else if (previous >= -FollowThreshold && input < -FollowThreshold) {
        if (boxes_[RatePositive]->isFocusedLeaf())
            moveEditing(RatePositive, RateNegative);
        else if (!oneSided())
            moveEditing(ExpoPositive, ExpoNegative);
    }
}

bool DrExpoEditForm::update(int)
{
    // Saved before lastInput_ is overwritten, since followSide needs both values to see a
    // crossing. Without a function both stay equal and nothing moves.
    const int16_t previous = lastInput_;
    int16_t active = 0;
    // Stays 0, the first position, when the active flight mode has no spec for the function.
    int position = 0;
    {
        const ModelEdit read(*model_);
        if (const ModelFunction* function = model_->function(index_)) {
            const FunctionRuntime& runtime = model_->functionRuntime(*function);
            lastInput_ = runtime.slewedInput;
            lastOutput_ = runtime.output;
        }
        active = static_cast<int16_t>(model_->runtime.activeFlightMode);
        if (FunctionSpec* spec = specOf(*model_, active, index_)) {
            float proportional = 0.0f;
            position = spec->switchPosition(&proportional);
        }
    }
    // Runs after the read above has ended, because moving the focus can send a key event and
    // change boxes.
    followSide(previous, lastInput_);
    // Reloading only on a change keeps the boxes from being overwritten at each poll while the
    // user edits.
    if (active != shownFlightMode_ || position != shownPosition_) {
        shownFlightMode_ = active;
        shownPosition_ = static_cast<uint8_t>(position);
        refresh();
    }
    return true;
}

int32_t DrExpoEditForm::updatePeriod()
{
    return UpdateMs;
}

// Expo shapes the input first and the rate is applied to its result; this order defines the
// plotted curve.
float DrExpoEditForm::response(FunctionSpec& spec, float x, bool oneSidedCurve)
{
    return spec.applyRate(spec.applyExpo(x, !oneSidedCurve), !oneSidedCurve);
}

// Paints the background first, then the rows in a canvas narrowed by PictureMargin to leave room
// for the picture on the right.
void DrExpoEditForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.width(), canvas.height(), Frame::BoxRadius);
    Canvas rows(&canvas);
    rows.setRect(0, 0, canvas.width() - PictureMargin, canvas.height());
    paint(rows, false);
    paintPicture(canvas);
}

void DrExpoEditForm::paintPicture(const Canvas& canvas)
{
    Canvas picture(&canvas);
    picture.setRect(canvas.width() - PictureRight, PictureTop, PictureWidth, PictureHeight);
    // The h/v lines, rectangles, circle and text take absolute coordinates and need this offset.
    // The drawLine calls and the curve's points are relative to the canvas and must not have it
    // added.
    const Canvas::Point at = picture.getAbsolutePosition();

    // Works on a copy, so the model is read only briefly and the whole picture shows one
    // consistent state.
    FunctionSpec spec;
    {
        const ModelEdit read(*model_);
        const FunctionSpec* shown = specOf(*model_, shownFlightMode_, index_);
        if (!shown)
            return;
        spec = *shown;
    }
    const bool single = oneSided();

    drawColor = AxisColour;
    picture.drawHLine(at.x, at.x + PictureWidth - 1, at.y + CentreY);
    picture.drawVLine(at.y, at.y + PictureHeight, at.x + CentreX);
    // Tick marks at full response either way, y = 52 and y = 208.
    for (int32_t level : {CentreY - PixelsPer100, CentreY + PixelsPer100})
        picture.drawHLine(at.x + CentreX - 3, at.x + CentreX + 3, at.y + level);

    drawColor = themeColor(ColourForeground);
    picture.drawRect(at.x, at.y, PictureWidth, PictureHeight);
    int8_t rates[2] = {};
    int8_t expos[2] = {};
    spec.positionValues(&rates[FunctionSpec::Negative], &rates[FunctionSpec::Positive],
                        &expos[FunctionSpec::Negative], &expos[FunctionSpec::Positive]);
    // The straight lines show the rate without expo. A rate of 100 ends half a picture width above
    // the centre, a rate of 50 a quarter; y grows downwards, hence the minus here and the plus for
    // the negative side.
    picture.drawLine(CentreX, CentreY, PictureWidth - 1,
                     CentreY - rates[FunctionSpec::Positive] * PictureWidth / 200, 1);
    picture.drawLine(CentreX, CentreY, 0,
                     CentreY + rates[FunctionSpec::Negative] * PictureWidth / 200, 1);

    renderer_->attachCanvas(picture);
    renderer_->reset();
    for (int i = 0; i < CurvePoints; ++i) {
        // Spreads x evenly from -1 to 1: i = 0 gives -31/31 and i = 31 gives 31/31. No point falls
        // exactly on 0.
        const float x = static_cast<float>(2 * i - (CurvePoints - 1)) / (CurvePoints - 1);
        const float y = response(spec, x, single);
        renderer_->addPoint(static_cast<float>(CurveStep * i), CentreY - PixelsPer100 * y);
    }
    renderer_->renderPolyline(CurveWidth, themeColor(ColourEdit));

    // The marker shows the function's live input and output from the last update, on a scale where
    // 8000 units fill the picture width.
    const int32_t px = at.x + CentreX + lastInput_ * PictureWidth / MarkerScale;
    const int32_t py = at.y + CentreY - lastOutput_ * PictureWidth / MarkerScale;
    drawColor = themeColor(ColourBackground);
    // Blanks the curve from px - 4 to px + 4 so that the cross and circle drawn next stand out.
    picture.fillRect(px - 4, py - 4, 9, 9);
    picture.fillRect(px - 1, py - 1, 3, 3);
    drawColor = themeColor(ColourFocus);
    picture.drawHLine(px - 9, px + 9, py);
    picture.drawVLine(py - 9, py + 9, px);
    picture.drawCircle(px, py, 5);

    float rate[2] = {};
    float expo[2] = {};
    // The same values, rounded the same way, as applyInterpolated stores, so the text shows what
    // Apply would write.
    spec.currentRate(&rate[FunctionSpec::Negative], &rate[FunctionSpec::Positive]);
    spec.currentExpo(&expo[FunctionSpec::Negative], &expo[FunctionSpec::Positive]);
    const int32_t font = fontForRole(TextFontRole);
    const int32_t line = fontHeight(font);
    drawColor = themeColor(ColourForeground);
    const auto text = [&](const char* prefix, float value, int32_t y, bool right) {
        String s(prefix);
        s.appendFixed(roundPercent(value), 0);
        // Right-aligned text is measured so that it ends at TextRight: a text 60 pixels wide
        // starts at 93.
        const int32_t x = right ? TextRight - textWidth(font, s.c_str()) : TextMargin;
        picture.drawText(at.x + x, at.y + y, s.c_str(), font);
    };
    // Positive values go top right and negative ones bottom left, beside the matching half of the
    // curve. A one-sided throttle omits the negative expo, as its box is hidden too.
    text("DR: ", rate[FunctionSpec::Positive], TextMargin, true);
    text("Expo: ", expo[FunctionSpec::Positive], TextMargin + line, true);
    text("DR: ", rate[FunctionSpec::Negative], PictureHeight - TextMargin - 2 * line, false);
    if (!single)
        text("Expo: ", expo[FunctionSpec::Negative], PictureHeight - TextMargin - line, false);
}

void DrExpoEditForm::paintSymmetricPicture(Canvas& canvas) const
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    constexpr int32_t Half = SymmetricPictureWidth / 2;
    constexpr int32_t Mid = SymmetricPictureHeight / 2;
    constexpr int32_t Gap = 3;
    constexpr int32_t Tilt = 5;
    drawColor = themeColor(ColourForeground);
    if (symmetricSet_) {
        // Two level bars, 17 pixels wide with a 6-pixel gap, stand for the symmetric state.
        canvas.fillRect(at.x, at.y + Mid - 1, Half - Gap, 3);
        canvas.fillRect(at.x + Half + Gap, at.y + Mid - 1, Half - Gap, 3);
        return;
    }
    // Otherwise the two halves tilt in opposite directions, from y = 3 down to 13 and back up. As
    // in paintPicture, drawLine takes canvas coordinates while fillRect above needs the absolute
    // offset.
    canvas.drawLine(0, Mid - Tilt, Half - Gap, Mid + Tilt, 2);
    canvas.drawLine(Half + Gap, Mid + Tilt, SymmetricPictureWidth - 1, Mid - Tilt, 2);
    canvas.drawLine(Half / 2, 1, Half / 2, 4, 1);
    canvas.drawLine(Half + Half / 2, SymmetricPictureHeight - 5, Half + Half / 2,
                    SymmetricPictureHeight - 2, 1);
}
