/*
 * Tunes functions that have three positions, showing for each one only the settings of the
 * position its control is in now. update() measures the controls and reloads the widgets when a
 * position or the active flight mode changes; edits go back through store() into that position's
 * entries. block.position and the widget contents must therefore change together, or numbers of
 * one position would be saved under another. While filling_ is set, loading the widgets cannot
 * trigger a store. Live outputs are refreshed separately on each paint.
 */
#include "mainmenu/finetun/PositionTuningForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/InputViewbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/HeliTuningWidgets.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int HelpPage = 32;
constexpr int16_t GaugeScale = 4000;
constexpr int16_t NameColumn = 120;
constexpr int16_t GaugeColumn = 25;
// The set value stands left of its live value "(n)" and the line.
constexpr int16_t ValueColumn = 100;
constexpr int16_t GapColumn = 60;
constexpr uint8_t PositionPadding = 10;
constexpr uint32_t SeparatorColour = 0xFF000000;
constexpr int Positions = 3;
// The output points of a function's curve are split in two: 0 to 2 hold the set values of the
// three positions, 3 to 5 their ranges. Position 1 thus uses points 1 and 4.
constexpr int FirstRangePoint = 3;
// The live value "(n)" right of the set value, in its own cell of the row
// (it scrolls with the row and takes the row's colours), and the line beside
// it.
constexpr int32_t LiveValueWidth = 4;
constexpr uint8_t LiveValuePadding = 4;
// Equal to ValueColumn plus GapColumn (100 + 60), the width of the cells holding the set and live
// values; adjust it when either of them changes.
constexpr int32_t LineX = 160;
constexpr int LiveValueFontRole = 3;

} // namespace

// Both limits belong to the centre: exactly -Middle or Middle gives 1, and only values beyond them
// give 0 or 2.
uint8_t PositionTuningForm::positionOf(int32_t value)
{
    if (value < -Middle)
        return 0;
    return value > Middle ? 2 : 1;
}

PositionTuningForm::PositionTuningForm(TextId title, const PositionTunedFunction* functions,
                                       int count, const PositionTuningLayout& layout)
    : model_(&appConfig().model), layout_(layout)
{
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(title));
    screenIndex = activeFlightMode(*model_);
    {
        const ModelEdit read(*model_);
        // Functions the model lacks are skipped and take up no block; once MaxFunctions blocks are
        // filled, the remaining entries are ignored.
        for (int i = 0; i < count && blockCount_ < MaxFunctions; ++i) {
            int index = -1;
            const ModelFunction* function = model_->findFunction(functions[i].functionId, &index);
            if (!function)
                continue;
            Block& block = blocks_[blockCount_++];
            // Points into the caller's array, which must therefore outlive the form.
            block.function = &functions[i];
            block.index = index;
            block.label.assign("[");
            block.label.append(function->label);
            block.label.append("]");
        }
    }
    setPanelStyle(*this);
    list_ = newListFrame();
    addChild(list_);
    scrollFrame = list_;
    for (int b = 0; b < blockCount_; ++b)
        addBlockRows(blocks_[b], b > 0);
    // Positions have to be known before refill(), which uses them to pick the points and switches
    // to show.
    measurePositions();
    refill();
    // Cleared last, since store() and toggleGlobal() do nothing while it is set and the widgets
    // are still being set up.
    filling_ = false;
}

// Builds two rows for a function: a disabled heading with the position, gauge and name, and below
// it the row with the editable widgets. The value, tuning and range widgets share store(), while
// the scope button calls toggleGlobal() for its own block.
void PositionTuningForm::addBlockRows(Block& block, bool separated)
{
    if (separated)
        list_->addChild(newSeparatorLine(SeparatorColour, false));

    Row* heading = newDisabledRow();
    block.positionLabel = newLabel(TextId::Position, 0, PositionPadding, 0, false);
    heading->addChild(block.positionLabel, NameColumn);
    block.gauge = new InputViewbox(GaugeScale, 0);
    heading->addChild(block.gauge, GaugeColumn);
    if (layout_.tuningIndentWidth > 0)
        heading->addChild(new Spacer(layout_.tuningIndentWidth, -1), layout_.tuningIndentWidth);
    heading->addChild(newLabel(TextId::Tuning, 0, layout_.tuningPadding, 0, true));
    Lbel* name = newLabel(block.label.c_str(), 1, 0, 1, false);
    heading->addChild(name, NameColumn);
    list_->addChild(heading);

    Row* values = new Row();
    const ShownScale& value = layout_.value;
    block.value = newPercentBox(value.limits.low, value.limits.high, 0);
    block.value->notifyHandler = [this] { store(); };
    values->addChild(block.value, ValueColumn);
    // Starts empty; showLiveValues() writes the text before each paint.
    block.live = newLabel("", 0, LiveValuePadding, LiveValueFontRole, false);
    values->addChild(block.live, GapColumn);
    block.tuning = new Inputbox(nullptr, fontForRole(0));
    block.tuning->flags |= FormComponent::FlagStretch;
    block.tuning->notifyHandler = [this] { store(); };
    values->addChild(block.tuning);
    values->addChild(new Spacer(-1, 1));
    const ShownScale& range = layout_.range;
    block.range = newPercentBox(range.limits.low, range.limits.high, 0);
    block.range->notifyHandler = [this] { store(); };
    values->addChild(block.range);
    block.scope = newIconButton(scopeIcon(false));
    // The handler keeps a reference to the block, so entries of blocks_ must stay at their address
    // while the form exists.
    onPress(*block.scope, [this, &block] { toggleGlobal(block); });
    values->addChild(block.scope);
    list_->addChild(values);
}

bool PositionTuningForm::measurePositions()
{
    bool changed = false;
    for (int b = 0; b < blockCount_; ++b) {
        Block& block = blocks_[b];
        // A function that is no longer in the model is measured as 0.
        int16_t value = 0;
        {
            const ModelEdit read(*model_);
            if (ModelFunction* function = model_->function(block.index))
                value = function->control.value();
        }
        const uint8_t position = positionOf(value);
        // One moved block is enough for a true result, but the loop goes on so that all gauges get
        // their new value.
        changed = changed || position != block.position;
        block.position = position;
        block.gauge->viewValue = value;
    }
    return changed;
}

void PositionTuningForm::refill()
{
    // The previous state is restored at the end instead of being cleared, so a call from the
    // constructor leaves the flag as it was.
    const bool wasFilling = filling_;
    filling_ = true;
    {
        const ModelEdit read(*model_);
        FlightMode* mode = model_->flightModeAt(screenIndex);
        for (int b = 0; b < blockCount_; ++b) {
            Block& block = blocks_[b];
            // The position indexes three-entry groups below, so anything outside 0 to 2 is
            // skipped.
            if (block.position >= Positions)
                continue;
            String& text = block.positionLabel->text;
            text.assign(appLocale().text(TextId::Position));
            text.append(' ');
            // Positions count from 0 inside and from 1 on screen: position 2 reads as 3.
            text.appendFixed(block.position + 1, 0);
            block.scope->icon = &scopeIcon(model_->globalOption(block.function->globalFlag));
            // The position text and scope icon do not depend on a flight mode and are set even
            // when there is none.
            if (!mode)
                continue;
            block.tuning->source = block.function->controls(*mode)[block.position];
            if (block.index >= mode->functionSpecs.count())
                continue;
            const Curve& curve = mode->functionSpecs[static_cast<uint16_t>(block.index)].curve;
            block.value->setValue(layout_.value.shown(curve.pointsOut[block.position]), true);
            block.range->setValue(
                layout_.range.shown(curve.pointsOut[FirstRangePoint + block.position]), true);
        }
    }
    filling_ = wasFilling;
}

// Writes all blocks, not just the edited one, since the shared handler does not know its sender.
// Only entries of the current position change: at position 2 these are points 2 and 5 and switch
// 2.
void PositionTuningForm::store()
{
    if (filling_)
        return;
    ModelEdit edit(*model_);
    for (int b = 0; b < blockCount_; ++b) {
        const Block& block = blocks_[b];
        const int p = block.position;
        if (p >= Positions)
            continue;
        const int8_t value = layout_.value.stored(block.value->value);
        const int8_t range = layout_.range.stored(block.range->value);
        // Each function has its own global flag, so one block may go to all flight modes while the
        // next goes to the shown one only.
        const bool global = model_->globalOption(block.function->globalFlag);
        forFlightModesInScope(*model_, screenIndex, global, [&](FlightMode& mode) {
            FunctionSpec* spec = mode.functionSpecs.at(static_cast<uint16_t>(block.index));
            if (!spec)
                return;
            spec->curve.pointsOut[p] = value;
            spec->curve.pointsOut[FirstRangePoint + p] = range;
            block.function->controls(mode)[p] = block.tuning->source;
        });
    }
    edit.markChanged();
}

void PositionTuningForm::toggleGlobal(Block& block)
{
    if (filling_)
        return;
    // Confirmation is asked for only when switching to global, which overwrites the other flight
    // modes; a refusal leaves everything unchanged.
    if (block.scope->icon != &scopeIcon(true) && !confirmGlobal())
        return;
    ModelEdit edit(*model_);
    const Model::GlobalOption flag = block.function->globalFlag;
    const bool global = !model_->globalOption(flag);
    model_->setGlobalOption(flag, global);
    edit.markChanged();
    block.scope->icon = &scopeIcon(global);
    FlightMode* shown = model_->flightModeAt(screenIndex);
    // Switching global off copies nothing: the modes keep their equal settings and can differ from
    // then on.
    if (!global || !shown || block.index >= shown->functionSpecs.count())
        return;
    const uint16_t index = static_cast<uint16_t>(block.index);
    // Taken from the shown mode before the loop. All three positions are spread, not just the one
    // on screen: 3 + 3 = 6 output points and three switches. The rest of each target curve is
    // untouched.
    const Curve source = shown->functionSpecs[index].curve;
    const SwitchItem* controls = block.function->controls(*shown);
    const SwitchItem sourceControls[Positions] = {controls[0], controls[1], controls[2]};
    forFlightModesInScope(*model_, screenIndex, true, [&](FlightMode& mode) {
        if (&mode == shown)
            return;
        if (FunctionSpec* spec = mode.functionSpecs.at(index))
            std::copy_n(source.pointsOut, FirstRangePoint + Positions, spec->curve.pointsOut);
        std::copy_n(sourceControls, Positions, block.function->controls(mode));
    });
}

bool PositionTuningForm::handleEvent(int event, int repeat)
{
    // The base form gets the key first; OK and Escape close this form only if it did not use them.
    // Nothing needs saving then, because edits were stored as they were made.
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}

bool PositionTuningForm::update(int)
{
    const bool moved = measurePositions();
    // The flight mode check is the left operand so that it runs on every update; with moved in
    // front, a change of position would skip it.
    if (followActiveFlightMode(*this, *model_) || moved)
        refill();
    // Redraws even when nothing was reloaded, because the gauges and live values change without
    // any input event.
    return true;
}

int32_t PositionTuningForm::updatePeriod()
{
    return UpdateMs;
}

void PositionTuningForm::showLiveValues()
{
    const ModelEdit read(*model_);
    for (int b = 0; b < blockCount_; ++b) {
        int32_t output = 0;
        if (const ModelFunction* function = model_->function(blocks_[b].index))
            output = model_->functionRuntime(*function).percentOutput;
        String& text = blocks_[b].live->text;
        text.assign("(");
        // The output passes through the same scale as the set value, so the two numbers in the row
        // can be compared directly.
        text.appendFixed(layout_.value.shown(output), 0, LiveValueWidth);
        text.append(")");
    }
}

void PositionTuningForm::paintForm(Canvas& canvas)
{
    // The label texts must be current before the base form paints them; the line follows so that
    // it lies on top of the rows.
    showLiveValues();
    Form::paintForm(canvas);
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    // The last row is y + height - 1: a canvas 100 high at y 20 gets a line from 20 to 119.
    canvas.drawVLine(at.y, at.y + canvas.height() - 1, at.x + LineX);
}
