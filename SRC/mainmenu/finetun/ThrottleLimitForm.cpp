/*
 * Edits the throttle limit of one flight mode at a time and shows the live throttle beside the
 * numbers. The constructor builds the widgets, load() copies the stored settings of flight mode
 * screenIndex into them, and a change in a box runs store(), which writes the whole set back. The
 * loading_ flag keeps store() and toggleGlobal() out while the widgets are being filled. update()
 * reloads when the active flight mode changes and samples the throttle output and control, which
 * paintBar() then draws.
 */
#include "mainmenu/finetun/ThrottleLimitForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/HeliTuningIcons.h"
#include "model/record/FlightModeFields.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 78;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t RowGap = 15;
constexpr int16_t DelayGap = 10;
constexpr int16_t NumberColumn = 85;
constexpr int16_t PairColumn = 2 * NumberColumn;
constexpr int HeadingFontRole = 3;
constexpr FieldRange StoredRate = fieldRange(HeliFlightModeFields, "ThrLimRangeP");
// The lower limit is 1 and not the stored field's own, because a stored 0 stands for the default
// rate and must not be entered as a number.
constexpr FieldRange RateLimits = {1, StoredRate.high};
constexpr FieldRange DelayLimits = fieldRange(HeliFlightModeFields, "ThrLimDelayP");
constexpr FieldRange ExpoLimits = fieldRange(HeliFlightModeFields, "ThrLimExpo");

// The bar beside the rows, relative to the content's right edge W.
constexpr int32_t RowsMargin = 80; // the rows' canvas is W - 80 wide
constexpr int32_t RowsTop = 5;
constexpr int32_t LineRight = 75;  // the vertical line at W - 75
constexpr int32_t RatesLeft = 55;  // the rate lines from W - 55
constexpr int32_t RatesRight = 15; // to W - 15
constexpr int32_t RatesSpine = 35; // joined at W - 35
constexpr int32_t BarLeft = 45;    // the outline at W - 45
constexpr int32_t BarWidth = 20;
constexpr int32_t FillInset = 2;
constexpr int32_t MarkerLeft = 20;  // the marker at W - 20
// With a bar of 190 pixels, 100 percent is 95 pixels, half the bar.
constexpr int32_t RateSpan = 200;   // percent over the bar's height
// A value of 4000 is 95 pixels, so it moves as far as a rate of 100 percent does.
constexpr int32_t ValueSpan = 8000; // control units over the bar's height
constexpr int32_t HalfBar = ThrottleLimitForm::BarHeight / 2;

// The settings of flight mode `index`; all 0 past the modes in use.
ThrottleLimitSettings storedLimit(const Model& model, int index)
{
    ThrottleLimitSettings settings{};
    model.getThrottleLimit(index, &settings.rangePos, &settings.rangeNeg, &settings.delayPos,
                           &settings.delayNeg, &settings.expo);
    return settings;
}

Intbox* newSecondsBox()
{
    // The box counts tenths of a second: a value of 15 is shown as 1.5.
    Intbox* box = newPercentBox(DelayLimits.low, DelayLimits.high, 0);
    box->setUnitText(secondsUnit());
    box->setDecimals(1);
    return box;
}

} // namespace

int32_t ThrottleLimitForm::rateNegY(int32_t negative)
{
    // Y grows downwards, so the negative rate is added: 100 gives 145 + 95 = 240, the bar's lower
    // end, and 150 gives 287, below it.
    return ZeroY + negative * BarHeight / RateSpan;
}

int32_t ThrottleLimitForm::ratePosY(int32_t positive)
{
    // The positive rate is subtracted: 100 gives 145 - 95 = 50, the bar's top, and 120 gives 31,
    // above it.
    return ZeroY - positive * BarHeight / RateSpan;
}

ThrottleLimitForm::ThrottleLimitForm() : model_(&appConfig().model)
{
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ThrottleLimitHeli));
    // Has to be set before load(), which uses it to choose the flight mode to read.
    screenIndex = activeFlightMode(*model_);
    buildRows();
    bool helicopter = false;
    {
        const ModelEdit read(*model_);
        helicopter = model_->modelType == Model::TypeHelicopter;
    }
    if (!helicopter) {
        closeForm();
        return;
    }
    // Needs the widgets from buildRows(), and clears loading_, which has blocked store() since
    // construction.
    load();
    // Samples the throttle once now, so that the bar has current values before the first periodic
    // update.
    update(0);
}

void ThrottleLimitForm::buildRows()
{
    Row* controlRow = new Row();
    controlRow->addChild(newLabel(TextId::Control, 0, LabelPadding, 0, false));
    control_ = new Inputbox(nullptr, fontForRole(0));
    control_->flags |= FormComponent::FlagStretch;
    controlRow->addChild(control_);
    scope_ = newIconButton(scopeIcon(false));
    onPress(*scope_, [this] { toggleGlobal(); });
    controlRow->addChild(scope_);
    addChild(controlRow);
    addChild(new Spacer(-1, RowGap));

    Row* headings = newDisabledRow();
    // A heading is as wide as two number boxes, and the gap between the headings equals the one in
    // the number row, which keeps each heading centred over its pair.
    for (TextId text : {TextId::Rate365, TextId::Delay165}) {
        if (text == TextId::Delay165)
            headings->addChild(new Spacer(DelayGap, -1), DelayGap);
        Lbel* heading = newLabel(text, 0, 0, HeadingFontRole, false);
        heading->setCentered(true);
        headings->addChild(heading, PairColumn);
    }
    addChild(headings);

    Row* numbers = new Row();
    rateNeg_ = newPercentBox(RateLimits.low, RateLimits.high, ShownRateNeg);
    ratePos_ = newPercentBox(RateLimits.low, RateLimits.high, ShownRatePos);
    delayNeg_ = newSecondsBox();
    delayPos_ = newSecondsBox();
    numbers->addChild(rateNeg_, NumberColumn);
    numbers->addChild(ratePos_, NumberColumn);
    numbers->addChild(new Spacer(DelayGap, -1), DelayGap);
    numbers->addChild(delayNeg_, NumberColumn);
    numbers->addChild(delayPos_, NumberColumn);
    addChild(numbers);
    addChild(new Spacer(-1, RowGap));

    Row* expoRow = new Row();
    expoRow->addChild(newLabel(TextId::Exponential, 0, LabelPadding, 0, true));
    expo_ = newPercentBox(ExpoLimits.low, ExpoLimits.high, 0);
    expoRow->addChild(expo_);
    addChild(expoRow);

    // All six inputs share one handler because store() writes the complete set whichever of them
    // changed.
    control_->notifyHandler = [this] { store(); };
    for (Intbox* box : {rateNeg_, ratePos_, delayNeg_, delayPos_, expo_})
        box->notifyHandler = [this] { store(); };
}

void ThrottleLimitForm::load()
{
    // While this is set store() returns at once, so a notification from a half-filled form cannot
    // write old box values into the newly shown flight mode.
    loading_ = true;
    const ModelEdit read(*model_);
    const ThrottleLimitSettings stored = storedLimit(*model_, screenIndex);
    // The boxes cannot hold the stored 0, so the default takes its place. The next store() writes
    // the number shown, which turns a stored 0 into 120 here and 100 for the negative rate.
    ratePos_->setValue(stored.rangePos == 0 ? ShownRatePos : stored.rangePos, true);
    rateNeg_->setValue(stored.rangeNeg == 0 ? ShownRateNeg : stored.rangeNeg, true);
    delayPos_->setValue(stored.delayPos, true);
    delayNeg_->setValue(stored.delayNeg, true);
    expo_->setValue(stored.expo, true);
    if (const SwitchItem* limitSwitch = model_->throttleLimitSwitch(screenIndex))
        control_->source = *limitSwitch;
    scope_->icon = &scopeIcon(model_->globalOption(Model::OptGlobalThrottleLimit));
    loading_ = false;
}

void ThrottleLimitForm::store()
{
    if (loading_ || screenIndex < 0)
        return;
    ModelEdit edit(*model_);
    // The arguments go positive before negative, the reverse of the order of the boxes on the
    // screen.
    model_->setThrottleLimit(
        screenIndex, control_->source, static_cast<uint8_t>(ratePos_->value),
        static_cast<uint8_t>(rateNeg_->value), static_cast<uint8_t>(delayPos_->value),
        static_cast<uint8_t>(delayNeg_->value), static_cast<int8_t>(expo_->value));
    edit.markChanged();
}

void ThrottleLimitForm::toggleGlobal()
{
    if (loading_ || screenIndex < 0)
        return;
    // The icon's address serves as the shown state: anything but the global icon means the
    // settings are separate, and only the step to global asks first. The question comes before the
    // ModelEdit below is opened.
    if (scope_->icon != &scopeIcon(true) && !confirmGlobal())
        return;
    ModelEdit edit(*model_);
    // The new state is derived from the model's option and not from the icon, which is then set to
    // match.
    const bool global = !model_->globalOption(Model::OptGlobalThrottleLimit);
    model_->setGlobalOption(Model::OptGlobalThrottleLimit, global);
    edit.markChanged();
    scope_->icon = &scopeIcon(global);
    const SwitchItem* limitSwitch = model_->throttleLimitSwitch(screenIndex);
    // Going back to separate settings needs no copying, as the flight modes keep the values they
    // hold.
    if (!global || !limitSwitch)
        return;
    // Writing the shown mode's settings back with the option already set spreads them to the other
    // flight modes. They are read from the model and not from the boxes, so a stored 0 stays 0.
    const ThrottleLimitSettings stored = storedLimit(*model_, screenIndex);
    // Copied by value because limitSwitch points to the model's data, which the call below writes.
    const SwitchItem source = *limitSwitch;
    model_->setThrottleLimit(screenIndex, source, stored.rangePos, stored.rangeNeg, stored.delayPos,
                             stored.delayNeg, stored.expo);
}

bool ThrottleLimitForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    return handleMonitorAndCloseKeys(event);
}

bool ThrottleLimitForm::update(int)
{
    // load() opens and ends its own ModelEdit before the one below begins.
    if (followActiveFlightMode(*this, *model_))
        load();
    const ModelEdit read(*model_);
    // Without a throttle function the last sampled values stay, 0 if there was none yet.
    if (ModelFunction* throttle = model_->findFunction(FunctionId::Throttle)) {
        throttleOutput_ = model_->functionRuntime(*throttle).output;
        throttleControl_ = throttle->control.value();
    }
    return true;
}

int32_t ThrottleLimitForm::updatePeriod()
{
    return UpdateMs;
}

void ThrottleLimitForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.width(), canvas.height(), Frame::BoxRadius);
    Canvas rows(&canvas);
    // The rows get a canvas 80 pixels narrower, which leaves the right edge free for the bar.
    rows.setRect(0, RowsTop, canvas.width() - RowsMargin, canvas.height());
    paint(rows, false);
    paintBar(canvas);
}

void ThrottleLimitForm::paintBar(const Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t right = at.x + canvas.width();
    drawColor = themeColor(ColourForeground);
    // The line, rectangle and fill calls get screen positions, hence the canvas origin added to
    // every coordinate.
    canvas.drawVLine(at.y, at.y + canvas.height() - 1, right - LineRight);
    const int32_t negativeY = at.y + rateNegY(rateNeg_->value);
    const int32_t positiveY = at.y + ratePosY(ratePos_->value);
    canvas.drawHLine(right - RatesLeft, right - RatesRight, negativeY);
    canvas.drawHLine(right - RatesLeft, right - RatesRight, positiveY);
    canvas.drawVLine(positiveY, negativeY, right - RatesSpine);
    canvas.drawRect(right - BarLeft, at.y + BarTop, BarWidth, BarHeight);

    drawColor = themeColor(ColourEdit);
    // Height of the unfilled part from the top: an output of 0 gives 95, a half-filled bar, 4000
    // gives 0, a full one, and -4000 gives 190, where the test below skips the fill.
    const int32_t empty = HalfBar - throttleOutput_ * BarHeight / ValueSpan;
    if (BarHeight - empty > 0) {
        canvas.fillRect(right - BarLeft + FillInset, at.y + BarTop + empty,
                        BarWidth - 2 * FillInset, BarHeight - empty);
    }
    // The marker is drawn in canvas coordinates.
    const ImageData& marker = leftArrowMarker();
    // Half the icon's height is taken off so that its middle, not its top, points at the value; a
    // control value of 0 points at ZeroY.
    const int32_t markerY = ZeroY - throttleControl_ * BarHeight / ValueSpan - marker.height() / 2;
    drawIcon(canvas, marker, canvas.width() - MarkerLeft, markerY);
}
