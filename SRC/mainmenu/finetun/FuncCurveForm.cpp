/*
 * Lists the model's functions with their curve, two delays, flight mode delay and Global switch
 * for one flight mode. The rows are created once; refresh loads them from the flight mode in
 * screenIndex and runs again when the active one changes or the curve editor returns. One index
 * ties everything together: row i, model function i and entry i of a flight mode's functionSpecs.
 * The handlers write changes back at once, to the shown flight mode or to all of them depending on
 * the function's Global flag. refreshing_ keeps refresh from triggering those handlers' writes.
 */
#include "mainmenu/finetun/FuncCurveForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CurveSmallbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/finetun/FineTuningIcons.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/FunctionFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Used for both delay boxes, the negative one as well as the positive.
constexpr FieldRange DelayRange = fieldRange(FunctionSpecFields, "Delay-Pos");
// Functions with this curve type show no thumbnail, and their curve is not copied when they become
// global.
constexpr int32_t FixedCurveType = Curve::LastType;
constexpr uint8_t LabelPadding = 10;
constexpr uint8_t DelayHeaderPadding = 8;
constexpr uint8_t ListPadding = 5;
constexpr int16_t CurveColumn = 77;
// One heading covers both delay boxes of a row: 2 x 67 = 134.
constexpr int16_t DelayHeaderColumn = 134;
constexpr int16_t FlightModeDelayHeaderColumn = 101;
constexpr int16_t DelayColumn = 67;
constexpr int DelayDigits = 4;
constexpr int32_t ScrollBarRoom = 3;
constexpr int32_t LineInset = 2;

// Tail types and the swash type whose functions move together.
constexpr int32_t TailVTail = 1;
constexpr int32_t TailElevon = 4;
constexpr int32_t SwashMechanical = 2;

Lbel* headerLabel(TextId text, uint8_t labelPadding)
{
    return new Lbel(appLocale().text(text).c_str(), 0, labelPadding, fontForRole(1));
}

Intbox* delayBox()
{
    auto* box =
        new Intbox(DelayRange.low, DelayRange.high, 0, 1, DelayDigits, nullptr, fontForRole(0));
    // The box holds a whole number and shows one decimal, so 15 stands for 1.5 seconds.
    box->setDecimals(1);
    box->setUnitText(secondsUnit());
    box->intFlags |= Intbox::NoMark;
    return box;
}

void setFlag(uint8_t& flags, uint8_t bit, bool on)
{
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

} // namespace

FuncCurveForm::FuncCurveForm(Model* model) : model_(model ? model : &appConfig().model)
{
    setTitle(&appLocale().text(TextId::FunctionCurves));
    helpPage = HelpPage;
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[3].setIcon(SoftKey::IconDisabled, &functionCurveIcon());
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    scrollToFocus = 0;

    buildHeader();
    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyHandler = [this] { updateEditKey(); };
    addChild(list_);
    buildRows();
    list_->focusChild(true, 0);
    refreshing_ = false;
    // buildRows has already filled the rows for the initial screenIndex. If another flight mode is
    // active, they are filled again for that one.
    if (followActiveFlightMode(*this, *model_))
        refresh();
    updateEditKey();
}

void FuncCurveForm::buildHeader()
{
    header_ = new Row();
    header_->flags &= ~FlagEnabled;
    Lbel* function = headerLabel(TextId::Function, LabelPadding);
    function->flags |= FlagStretch;
    header_->addChild(function);
    Lbel* curve = headerLabel(TextId::Curve, LabelPadding);
    curve->setCentered(true);
    header_->addChild(curve, CurveColumn);
    Lbel* delay = headerLabel(TextId::Delay165, DelayHeaderPadding);
    delay->setCentered(true);
    header_->addChild(delay, DelayHeaderColumn);
    header_->addChild(headerLabel(TextId::FmDelay, 0), FlightModeDelayHeaderColumn);
    addChild(header_);
}

void FuncCurveForm::buildRows()
{
    {
        const ModelEdit read(*model_);
        for (int i = 0; i < ModelFunction::MaxFunctions; ++i) {
            // The first missing function ends the list, so the rows have no gaps and the row
            // number equals the function's index.
            const ModelFunction* function = model_->function(i);
            if (!function)
                break;
            Row* row = new Row();
            auto* label = new Lbel(function->label.c_str(), 0, LabelPadding, fontForRole(0));
            label->flags |= FlagStretch;
            row->addChild(label);
            FunctionRow& widgets = rows_[i];
            widgets.thumbnail = new CurveSmallbox(fontForRole(0));
            // Takes no index, unlike the other handlers: openEditor works on the row that has the
            // focus.
            widgets.thumbnail->notifyHandler = [this] { openEditor(); };
            row->addChild(widgets.thumbnail, CurveColumn);
            widgets.delayNeg = delayBox();
            widgets.delayNeg->notifyHandler = [this, i] { onDelayChanged(i); };
            row->addChild(widgets.delayNeg, DelayColumn);
            widgets.delayPos = delayBox();
            widgets.delayPos->notifyHandler = [this, i] { onDelayChanged(i); };
            row->addChild(widgets.delayPos, DelayColumn);
            widgets.flightModeDelay = new Buttonbox(nullptr, &checkIcon(false), fontForRole(0));
            widgets.flightModeDelay->notifyHandler = [this, i] { onFlightModeDelayPressed(i); };
            row->addChild(widgets.flightModeDelay, ButtonColumn);
            widgets.global = new Buttonbox(nullptr, &scopeIcon(false), fontForRole(0));
            widgets.global->notifyHandler = [this, i] { onGlobalPressed(i); };
            row->addChild(widgets.global, ButtonColumn);
            list_->addChild(row);
            rowCount_ = i + 1;
        }
    }
    // Called after the scope above has ended, because refresh opens its own edit. The icons given
    // to the new buttons are placeholders until it has run.
    refresh();
}

void FuncCurveForm::refresh()
{
    // onDelayChanged stores both delay boxes together. Without this flag, a notification from
    // setting delayPos would write it along with the delayNeg still left from the flight mode
    // shown before.
    refreshing_ = true;
    {
        const ModelEdit read(*model_);
        FlightMode* mode = model_->flightModeAt(screenIndex);
        // Rows without a matching entry in the flight mode keep their contents; with no flight
        // mode at all, nothing is changed.
        const int specs = mode ? std::min<int>(mode->functionSpecs.count(), rowCount_) : 0;
        for (int i = 0; i < specs; ++i) {
            const FunctionSpec& spec = mode->functionSpecs[static_cast<uint16_t>(i)];
            const ModelFunction* function = model_->function(i);
            FunctionRow& widgets = rows_[i];
            widgets.flightModeDelay->icon =
                &checkIcon((spec.flags & FunctionSpec::FlagFlightModeDelay) != 0);
            widgets.delayPos->setValue(spec.delayPos, true);
            widgets.delayNeg->setValue(spec.delayNeg, true);
            widgets.global->icon =
                &scopeIcon(function && (function->flags & ModelFunction::FlagGlobalCurve) != 0);
            const bool fixed = spec.curve.type == FixedCurveType;
            widgets.thumbnail->setVisible(!fixed);
            if (!fixed)
                widgets.curve.show(*widgets.thumbnail, spec.curve.type, spec.curve.pointsIn,
                                   spec.curve.pointsOut);
        }
    }
    refreshing_ = false;
}

// Fills `out` with the functions that must share one flight mode delay setting and returns how
// many there are, from 1 to 3. The given id is itself in the result. With a V-tail, Elevator gives
// {Rudder, Elevator} and 2; with a tail type that is neither V-tail nor elevon it gives {Elevator}
// and 1. Elevator appears in both tail groups, but tailType can match just one of them.
int FuncCurveForm::linkedFunctions(const Model& model, int16_t id, int16_t out[3])
{
    using namespace FunctionId;
    const auto fill = [out](std::initializer_list<int16_t> ids) {
        int n = 0;
        for (int16_t linked : ids)
            out[n++] = linked;
        return n;
    };
    if ((id == Ailerons || id == Elevator) && model.tailType == TailElevon)
        return fill({Ailerons, Elevator});
    if ((id == Elevator || id == Rudder) && model.tailType == TailVTail)
        return fill({Rudder, Elevator});
    if ((id == HeliRoll || id == HeliElevator || id == Collective) &&
        model.swashType != SwashMechanical && model.helicopterSystem != 1)
        return fill({HeliElevator, Collective, HeliRoll});
    return fill({id});
}

int FuncCurveForm::focusedRow() const
{
    return list_->focusIndex;
}

// Serves both delay boxes of a row and stores the pair, whichever of them changed. The narrowing
// to uint8_t relies on DelayRange lying within 0 to 255.
void FuncCurveForm::onDelayChanged(int index)
{
    if (refreshing_ || screenIndex < 0)
        return;
    const int32_t positive = rows_[index].delayPos->value;
    const int32_t negative = rows_[index].delayNeg->value;
    ModelEdit edit(*model_);
    const ModelFunction* function = model_->function(index);
    const bool global = function && (function->flags & ModelFunction::FlagGlobalCurve) != 0;
    forFlightModesInScope(*model_, screenIndex, global, [&](FlightMode& mode) {
        if (FunctionSpec* spec = listRecord(mode.functionSpecs, index)) {
            spec->delayPos = static_cast<uint8_t>(positive);
            spec->delayNeg = static_cast<uint8_t>(negative);
        }
    });
    edit.markChanged();
}

// Switches the flight mode delay for the pressed function and those linked to it. The work is done
// in two passes: the first finds the linked functions and whether one of them is global, the
// second writes. The scope must be known before the first write, so that the whole group is stored
// in the same flight modes.
void FuncCurveForm::onFlightModeDelayPressed(int index)
{
    Buttonbox* button = rows_[index].flightModeDelay;
    if (!takePress(*button))
        return;
    if (refreshing_ || screenIndex < 0)
        return;
    ModelEdit edit(*model_);
    edit.markChanged();
    FlightMode* shown = model_->flightModeAt(screenIndex);
    const FunctionSpec* spec = shown ? listRecord(shown->functionSpecs, index) : nullptr;
    const ModelFunction* function = model_->function(index);
    if (!spec || !function)
        return;
    // Decided once, from the pressed row in the shown flight mode. The linked functions are set to
    // this state rather than toggled, so a group whose flags differed is equal afterwards.
    const bool on = (spec->flags & FunctionSpec::FlagFlightModeDelay) == 0;

    int16_t ids[3];
    const int count = linkedFunctions(*model_, function->id, ids);
    int positions[3];
    int found = 0;
    bool global = false;
    for (int k = 0; k < count; ++k) {
        int position = -1;
        // An id the model does not have is skipped. The position found serves as index into both
        // functionSpecs and rows_.
        if (const ModelFunction* linked = model_->findFunction(ids[k], &position)) {
            positions[found++] = position;
            // One global function is enough to widen the scope. If Rudder is global and Elevator
            // is not, pressing Elevator's button on a V-tail still writes both in all flight
            // modes.
            global = global || (linked->flags & ModelFunction::FlagGlobalCurve) != 0;
        }
    }
    for (int k = 0; k < found; ++k) {
        const int position = positions[k];
        forFlightModesInScope(*model_, screenIndex, global, [&](FlightMode& mode) {
            if (FunctionSpec* linked = listRecord(mode.functionSpecs, position))
                setFlag(linked->flags, FunctionSpec::FlagFlightModeDelay, on);
        });
        if (position < rowCount_)
            rows_[position].flightModeDelay->icon = &checkIcon(on);
    }
}

void FuncCurveForm::onGlobalPressed(int index)
{
    Buttonbox* button = rows_[index].global;
    if (!takePress(*button))
        return;
    if (refreshing_ || screenIndex < 0)
        return;
    // The icon's address tells the current state. The question is asked just when the flag is
    // about to go on, and before the edit is opened.
    if (button->icon != &scopeIcon(true) && !confirmGlobal())
        return;

    ModelEdit edit(*model_);
    edit.markChanged();
    ModelFunction* function = model_->function(index);
    if (!function)
        return;
    function->flags ^= ModelFunction::FlagGlobalCurve;
    const bool global = (function->flags & ModelFunction::FlagGlobalCurve) != 0;
    button->icon = &scopeIcon(global);
    FlightMode* shown = model_->flightModeAt(screenIndex);
    const FunctionSpec* found = shown ? listRecord(shown->functionSpecs, index) : nullptr;
    // Going off ends here: the flag is cleared, and each flight mode keeps the delays and curve it
    // has, from now on edited separately.
    if (!global || !found)
        return;

    // Copied by value, as both loops below write to the flight modes while still needing the shown
    // one's settings.
    const FunctionSpec source = *found;
    forFlightModesInScope(*model_, screenIndex, true, [&](FlightMode& mode) {
        FunctionSpec* spec = listRecord(mode.functionSpecs, index);
        if (!spec || &mode == shown)
            return;
        spec->delayNeg = source.delayNeg;
        spec->delayPos = source.delayPos;
        // Copies this one flag and leaves the other bits alone. The flight mode delay bit follows
        // below, because it concerns the linked functions too.
        setFlag(spec->flags, FunctionSpec::FlagSmoothCurve,
                (source.flags & FunctionSpec::FlagSmoothCurve) != 0);
        // With a fixed curve shown, the other flight modes keep their own curves and take over
        // just the delays and flags.
        if (source.curve.type != FixedCurveType)
            spec->curve = source.curve;
    });

    // Spreads the shown flight mode delay to the whole linked group in all flight modes, although
    // the Global flag was switched for one function. Making Rudder global on a V-tail with the
    // delay on therefore also turns it on for Elevator, and both rows' icons follow.
    const bool delayOn = (source.flags & FunctionSpec::FlagFlightModeDelay) != 0;
    int16_t ids[3];
    const int count = linkedFunctions(*model_, function->id, ids);
    for (int k = 0; k < count; ++k) {
        int position = -1;
        if (!model_->findFunction(ids[k], &position))
            continue;
        forFlightModesInScope(*model_, screenIndex, true, [&](FlightMode& mode) {
            if (FunctionSpec* linked = listRecord(mode.functionSpecs, position))
                setFlag(linked->flags, FunctionSpec::FlagFlightModeDelay, delayOn);
        });
        if (position < rowCount_)
            rows_[position].flightModeDelay->icon = &checkIcon(delayOn);
    }
}

void FuncCurveForm::openEditor()
{
    const int index = focusedRow();
    // focusedRow passes on the list's focus index unchecked, so the range is tested here. This
    // also makes F4 do nothing when no row has the focus.
    if (index < 0 || index >= rowCount_)
        return;
    screenManager().pushForm(FormTable::create(form_key::CurveEdit, {model_, index}), true);
    // The editor may have changed the curve, so the thumbnails are loaded again.
    refresh();
}

void FuncCurveForm::updateEditKey()
{
    bool exists = false;
    {
        const ModelEdit read(*model_);
        const int index = focusedRow();
        exists = index >= 0 && model_->function(index) != nullptr;
    }
    softKeys[3].kind = exists ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool FuncCurveForm::handleEvent(int event, int repeat)
{
    // The base class gets each key first; what it leaves goes to F4 and then to the shared monitor
    // and close keys.
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_4) {
        openEditor();
        return true;
    }
    return handleMonitorAndCloseKeys(event);
}

bool FuncCurveForm::update(int /*elapsedMs*/)
{
    if (followActiveFlightMode(*this, *model_))
        refresh();
    return true;
}

int32_t FuncCurveForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void FuncCurveForm::paintForm(Canvas& canvas)
{
    const int32_t headerHeight = header_->layoutHeight();
    // Has to come before the lines are worked out, as it sets the list height that limits them.
    // The lines are drawn after the base class so that they lie on top of the rows.
    fitListToCanvas(*list_, canvas.height(), headerHeight, padding);
    Form::paintForm(canvas);

    const int32_t width = canvas.width();
    // A visible scroll bar takes room from the rows, so the lines move left with the buttons.
    const int32_t scrollRoom = list_->scrollBarShown ? ScrollBarRoom : 0;
    // The lines frame the two button columns of the rows under "FM.Delay":
    // from the header's bottom edge down, and across those columns only.
    const int32_t x1 = width - ButtonColumn - list_->padding - scrollRoom - LineInset;
    const int32_t x2 = x1 - ButtonColumn;
    const int32_t right = x1 + ButtonColumn;
    const int32_t top = padding + headerHeight;
    // The lines end with the last row or at the list's edge, whichever comes first: with rows 90
    // high in a list of 200 they are 90 long.
    const int32_t bottom = top + std::min<int32_t>(list_->contentHeight(), list_->height);
    drawColor = themeColor(ColourForeground);
    canvas.drawLine(x2, top, right, top, 1);
    canvas.drawLine(x1, top, x1, bottom, 1);
    canvas.drawLine(x2, top, x2, bottom, 1);
}
