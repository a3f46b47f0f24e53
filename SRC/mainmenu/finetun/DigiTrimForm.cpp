/*
 * Edits the digital trims of the active flight mode in a list with one row per trim, spread over
 * two pages that are built in turn from the same form. buildPage() discards the old widgets,
 * creates those of the wanted page and has refresh() load them; a changed widget calls store(),
 * which writes the focused trim and copies it to the flight modes that share it. widgets_ holds
 * pointers only for the page on show, so code used by both pages tests them for null. refreshing_
 * stops widget changes made by the form itself from being stored. A page change by cursor is only
 * noted in handleEvent() and carried out at the next paint.
 */
#include "mainmenu/finetun/DigiTrimForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "graphics/ScreenIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/DigiTrimDetailForm.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/model/HeliSwash.h"
#include "model/record/FlightModeFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/tick/ModelTypeMixers.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int HelpPage = 21;
constexpr int16_t TrimColumn = 77;
constexpr int16_t ValueColumn = 96;
constexpr int16_t StoredColumn = 82;
constexpr int16_t StepColumn = 77;
constexpr int16_t MaxNegColumn = 77;
constexpr int16_t MaxPosColumn = 67;
constexpr int16_t RangeColumn = MaxNegColumn + MaxPosColumn;
constexpr uint8_t HeaderPadding = 10;
constexpr uint8_t ValuePadding = 5;
constexpr int TrimPictures = 4;
constexpr FieldRange ValueRange = fieldRange(DigitalTrimFields, "Stored");
constexpr FieldRange StepRange = fieldRange(DigitalTrimFields, "Step");
// One range, taken from the record's field table, serves both travel boxes.
constexpr FieldRange TravelRange = fieldRange(DigitalTrimFields, "Max-Pos");
constexpr TextId ModeTexts[] = {TextId::Centered, TextId::Linear, TextId::ThroLow,
                                TextId::ThrL50Percent, TextId::ThroHigh};
constexpr TextId SpecialTexts[] = {TextId::TrimCtrl, TextId::TrimRstOn, TextId::Rotary,
                                   TextId::Num3PosSwitch};
// The scope dialog counts 0 for global and group + 1 for the rest: 1 is no group, 2 and 3 are the
// two groups.
constexpr int ScopeGlobal = 0;

enum SoftKeyIndex : int
{
    KeyFunctionPage = 0,
    KeyRangePage,
    KeyTrimPicture,
    KeyDetails,
    KeyOk,
};

// Tells the extra choices at the end of the function list from real model functions;
// applyModeRule() gives them no mode.
bool isSpecial(int16_t id)
{
    return std::find(std::begin(DigiTrimForm::SpecialFunctions),
                     std::end(DigiTrimForm::SpecialFunctions),
                     id) != std::end(DigiTrimForm::SpecialFunctions);
}

// The trim's mode means nothing for its function on this model.
bool modeHasNoEffect(const Model& model, int16_t id)
{
    // An aircraft is judged by its tail type alone, other models by their swash.
    if (model.modelType == Model::TypeAircraft)
        return (model.tailType == TailType::VTail && id == FunctionId::Rudder) ||
               (model.tailType == TailType::Elevon && id == FunctionId::Elevator);
    return hasMixedSwash(model) && (id == FunctionId::HeliRoll || id == FunctionId::HeliElevator);
}

// Valid for trims 4 and 5 only. Any index but 4 yields the second control, so callers first make
// sure that the trim has one.
SwitchItem& trimControl(FlightMode& mode, int trim)
{
    return trim == 4 ? mode.trimControl5 : mode.trimControl6;
}

const ImageData& groupIcon(bool global, int group)
{
    // Global wins over the group; group 0 or an unknown number gets the plain single-mode icon.
    if (global)
        return scopeIcon(true);
    switch (group) {
    case 1:
        return screenIcon(ScreenIcon::ModeGroupA);
    case 2:
        return screenIcon(ScreenIcon::ModeGroupB);
    default:
        return scopeIcon(false);
    }
}

// Copies trim `trim` of `source` (and its control) into every other flight
// mode that shares it: all when `all`, else those in the same non-zero group.
void copyTrim(Model& model, int shown, int trim, bool all)
{
    FlightMode& source = *model.flightModeAt(shown);
    const int group = source.digitalTrims[trim].group();
    for (int m = 0; m < model.flightModeCount; ++m) {
        FlightMode& other = *model.flightModeAt(m);
        // Group 0 shares with nobody. If modes 0 and 2 are in group 1 and mode 1 is in group 0, a
        // change in mode 0 reaches only mode 2.
        if (m == shown || !(all || (group != 0 && other.digitalTrims[trim].group() == group)))
            continue;
        // Copies the whole record, so the value, the stored value and the group bits go along with
        // the settings.
        other.digitalTrims[trim] = source.digitalTrims[trim];
        if (trim >= TrimPictures)
            trimControl(other, trim) = trimControl(source, trim);
    }
}

} // namespace

DigiTrimForm::DigiTrimForm(Model* model) : model_(model ? model : &appConfig().model)
{
    setTitle(&appLocale().text(TextId::DigitalTrim));
    helpPage = HelpPage;
    setPanelStyle(*this);
    softKeys[KeyTrimPicture].setText(SoftKey::TextKey, &appLocale().text(TextId::Trim));
    softKeys[KeyDetails].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    for (int i = 0; i < 5; ++i)
        modeNames_[i] = appLocale().text(ModeTexts[i]).c_str();
    // Both this index and the function list must be ready before showPage(), which builds the
    // selectors and loads them from this flight mode.
    shownFlightMode_ = activeFlightMode(*model_);
    buildFunctionNames();
    showPage(true);
}

void DigiTrimForm::buildFunctionNames()
{
    const ModelEdit read(*model_);
    functionNames_.append(String(appLocale().text(TextId::Ellipsis).c_str()));
    functionIds_.append(0);
    for (int i = 0; const ModelFunction* function = model_->function(i); ++i) {
        functionNames_.append(String(function->label.c_str()));
        functionIds_.append(function->id);
    }
    for (int k = 0; k < 4; ++k) {
        functionNames_.append(String(appLocale().text(SpecialTexts[k]).c_str()));
        functionIds_.append(SpecialFunctions[k]);
    }
    // The items point into the strings of functionNames_, so they are collected once the names are
    // complete, and the names must not change afterwards.
    for (const String& name : functionNames_)
        functionItems_.append(name.c_str());
}

void DigiTrimForm::showPage(bool functionPage)
{
    functionPage_ = functionPage;
    buildPage(0);
}

// `flipDirection` is 0 for a page chosen by soft key, which focuses the row only. -1 or 1 comes
// from a cursor flip and also goes on into a cell.
void DigiTrimForm::buildPage(int flipDirection)
{
    // Has to be read before clear() removes the old list. The first build has no list and starts
    // at row 0.
    const int remembered = list_ ? std::max<int>(list_->focusIndex, 0) : 0;
    refreshing_ = true;
    clear();
    // These pointers, like lastMovedRow_, still refer to the page just removed. Resetting them
    // also tells the later null tests which page is on show.
    for (TrimWidgets& widgets : widgets_)
        widgets = TrimWidgets();
    lastMovedRow_ = nullptr;
    buildHeader();
    list_ = newListFrame();
    addChild(list_);
    scrollFrame = list_;
    for (int t = 0; t < TrimCount; ++t)
        addRow(t);
    refresh();

    FormComponent* row = list_->childAt(remembered);
    if (row && row->focus() && flipDirection != 0) {
        list_->handleEvent(KEY_ENTER, 1);
        auto* cells = static_cast<Row*>(row);
        // A flip by KEY_DOWN (-1) enters the new page at its last cell that takes the focus, one
        // by KEY_UP (1) at the first, so the cursor seems to run on across the two pages.
        if (flipDirection < 0) {
            for (int c = cells->childCount() - 1; c >= 0; --c) {
                if (cells->childAt(c)->focus())
                    break;
            }
        } else {
            cells->focusFrom(0);
        }
    }
    softKeys[KeyFunctionPage].setIcon(functionPage_ ? SoftKey::IconDisabled : SoftKey::IconKey,
                                      &builtinIcon(BuiltinIcon::Left));
    softKeys[KeyRangePage].setIcon(functionPage_ ? SoftKey::IconKey : SoftKey::IconDisabled,
                                   &builtinIcon(BuiltinIcon::Right));
    // Released only after the focus has been placed, so nothing that notifies during the build
    // reaches store().
    refreshing_ = false;
}

void DigiTrimForm::buildHeader()
{
    Row* header = newDisabledRow();
    header->addChild(newLabel(TextId::Trim, 0, HeaderPadding, 1, false), TrimColumn);
    if (functionPage_) {
        header->addChild(newLabel(TextId::Function, 1, HeaderPadding, 1, true));
        header->addChild(newLabel(TextId::Value, 1, ValuePadding, 1, false), ValueColumn);
        header->addChild(newLabel(TextId::Stored, 1, ValuePadding, 1, false), StoredColumn);
    } else {
        header->addChild(newLabel(TextId::Mode, 1, HeaderPadding, 1, true));
        header->addChild(newLabel(TextId::Step, 1, ValuePadding, 1, false), StepColumn);
        // One centred heading spans both travel columns, 77 + 67 = 144 wide. The header widths
        // have to match those used in addRow().
        Lbel* range = newLabel(TextId::Rate365, 0, 0, 1, false);
        range->setCentered(true);
        header->addChild(range, RangeColumn);
    }
    addChild(header);
}

void DigiTrimForm::addRow(int t)
{
    TrimWidgets& w = widgets_[t];
    const int32_t font = fontForRole(0);
    Row* row = new Row();
    // Leaves a trace of focus moves for handleEvent(), which flips the page when a cursor key
    // caused none in this row.
    row->notifyHandler = [this, row] {
        lastMovedRow_ = row;
        focusMoved_ = true;
    };
    // The first four trims belong to the sticks and show a fixed picture; the others get a box in
    // which their control is chosen.
    if (t < TrimPictures) {
        row->addChild(newTrimPicture(t), TrimColumn);
    } else {
        w.control = new Inputbox(nullptr, font);
        w.control->notifyHandler = [this] { store(); };
        row->addChild(w.control, TrimColumn);
    }
    if (functionPage_) {
        w.function = new Selectbox(functionItems_.begin(), functionItems_.count(), font, true);
        w.function->flags |= FlagStretch;
        w.function->notifyHandler = [this] { store(); };
        row->addChild(w.function);
        w.scope = newIconButton(scopeIcon(false));
        onPress(*w.scope, [this] { chooseScope(); });
        row->addChild(w.scope);
        w.value = newPercentBox(ValueRange.low, ValueRange.high, 0);
        w.value->font = fontForRole(1);
        // The value and the stored value are display only; they are changed by the trim itself and
        // by the detail form.
        w.value->setDisabled(true);
        row->addChild(w.value, ValueColumn);
        w.stored = newPercentBox(ValueRange.low, ValueRange.high, 0);
        w.stored->setDisabled(true);
        row->addChild(w.stored, StoredColumn);
    } else {
        w.mode = new Selectbox(modeNames_, 5, font, true);
        w.mode->flags |= FlagStretch;
        w.mode->notifyHandler = [this] { store(); };
        row->addChild(w.mode);
        // Takes the selector's place when the mode is hidden, so that the columns to the right
        // stay put. applyModeRule() shows exactly one of the two.
        w.modeSpacer = new Spacer(-1, -1);
        w.modeSpacer->setVisible(false);
        row->addChild(w.modeSpacer);
        // Creates one percent box and leaves its pointer in the given widget field, for refresh()
        // and store() to use.
        const auto box = [&](Intbox*& out, FieldRange range, int16_t column) {
            out = newPercentBox(range.low, range.high, range.low, 3);
            out->notifyHandler = [this] { store(); };
            row->addChild(out, column);
        };
        box(w.step, StepRange, StepColumn);
        box(w.maxNeg, TravelRange, MaxNegColumn);
        box(w.maxPos, TravelRange, MaxPosColumn);
    }
    list_->addChild(row);
}

void DigiTrimForm::refresh()
{
    // The old state is restored at the end, since buildPage() calls this with the flag set and
    // needs it to stay set.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    {
        const ModelEdit read(*model_);
        FlightMode* mode = model_->flightModeAt(shownFlightMode_);
        // Without a valid flight mode the widgets keep what they show.
        if (mode) {
            for (int t = 0; t < TrimCount; ++t) {
                const DigitalTrim& trim = mode->digitalTrims[t];
                TrimWidgets& w = widgets_[t];
                if (w.maxNeg) {
                    w.maxNeg->setValue(trim.maxNeg, true);
                    w.maxPos->setValue(trim.maxPos, true);
                    w.step->setValue(trim.step, true);
                    w.mode->select(trim.mode());
                }
                if (w.value) {
                    w.value->setValue(trim.currentValue(), true);
                    w.stored->setValue(trim.stored, true);
                    w.scope->icon = &groupIcon(model_->globalTrims[t] != 0, trim.group());
                    for (int i = 0; i < functionIds_.count(); ++i) {
                        // An id that is not in the list leaves the selection as it was.
                        if (functionIds_[static_cast<uint16_t>(i)] == trim.functionId)
                            w.function->select(i);
                    }
                }
                if (w.control)
                    w.control->source = trimControl(*mode, t);
            }
        }
        applyModeRule();
    }
    refreshing_ = wasRefreshing;
}

// Decides which rows offer a trim mode. A row loses it when the trim has no function or a special
// one, when the mode has no effect on this model, or when an earlier trim already controls the
// same function. The caller holds the edit, as the model is read here.
void DigiTrimForm::applyModeRule()
{
    if (functionPage_)
        return;
    const FlightMode* mode = model_->flightModeAt(shownFlightMode_);
    if (!mode)
        return;
    bool hidden[TrimCount] = {};
    for (int t = 0; t < TrimCount; ++t) {
        const int16_t id = mode->digitalTrims[t].functionId;
        if (id < 1 || isSpecial(id)) {
            hidden[t] = true;
            continue;
        }
        if (modeHasNoEffect(*model_, id))
            hidden[t] = true;
        // The first trim of a function keeps the selector: if trims 1 and 3 both have function 2,
        // row 3 shows the spacer.
        for (int u = t + 1; u < TrimCount; ++u)
            hidden[u] = hidden[u] || mode->digitalTrims[u].functionId == id;
    }
    for (int t = 0; t < TrimCount; ++t) {
        widgets_[t].mode->setVisible(!hidden[t]);
        widgets_[t].modeSpacer->setVisible(hidden[t]);
    }
}

// Rows are added in trim order and the header lies outside the list, so the row index is the trim
// number. No focus (-1) counts as trim 0.
int DigiTrimForm::focusedTrim() const
{
    return std::max<int>(list_->focusIndex, 0);
}

// Shared by the handlers of all editable boxes. It takes the trim from the focused row, not from
// the box that notified.
void DigiTrimForm::store()
{
    if (refreshing_ || shownFlightMode_ < 0)
        return;
    const int t = focusedTrim();
    if (t >= TrimCount)
        return;
    refreshing_ = true;
    {
        ModelEdit edit(*model_);
        if (FlightMode* mode = model_->flightModeAt(shownFlightMode_)) {
            DigitalTrim& trim = mode->digitalTrims[t];
            const TrimWidgets& w = widgets_[t];
            // Only the fields of the page on show are written; those of the other page keep their
            // values from the model.
            if (w.step) {
                trim.step = static_cast<uint8_t>(w.step->value);
                trim.maxPos = static_cast<uint8_t>(w.maxPos->value);
                trim.maxNeg = static_cast<uint8_t>(w.maxNeg->value);
                // No selection (-1) is stored as mode 0. The mask then replaces the mode bits
                // alone, because the group sits in the same byte.
                const int selected = std::max<int>(w.mode->selected, 0);
                trim.bits = static_cast<uint8_t>((trim.bits & ~DigitalTrim::ModeMask) |
                                                 (selected << DigitalTrim::ModeShift));
            }
            if (w.function && w.function->selected >= 0)
                trim.functionId = functionIds_[static_cast<uint16_t>(w.function->selected)];
            if (w.control)
                trimControl(*mode, t) = w.control->source;
            // Comes after the trim and its control have been set, so that the sharing flight modes
            // receive the new state.
            copyTrim(*model_, shownFlightMode_, t, model_->globalTrims[t] != 0);
            applyModeRule();
            edit.markChanged();
        }
    }
    refreshing_ = false;
}

void DigiTrimForm::chooseScope()
{
    if (refreshing_)
        return;
    const int t = focusedTrim();
    if (t >= TrimCount)
        return;
    // The edit is released before the dialog opens, so the flight mode is looked up again
    // afterwards.
    int current = ScopeGlobal;
    {
        const ModelEdit read(*model_);
        const FlightMode* mode = model_->flightModeAt(shownFlightMode_);
        if (!mode)
            return;
        current = model_->globalTrims[t] ? ScopeGlobal : mode->digitalTrims[t].group() + 1;
    }
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::TrimModeSelect, current), true);
    const int choice = static_cast<int>(manager.lastResult);
    ModelEdit edit(*model_);
    FlightMode* mode = model_->flightModeAt(shownFlightMode_);
    if (!mode)
        return;
    DigitalTrim& trim = mode->digitalTrims[t];
    const bool global = choice == ScopeGlobal;
    model_->globalTrims[t] = global ? 1 : 0;
    // Undoes the + 1 from above: choice 3 becomes group 2 and choice 1 group 0. Global also stores
    // group 0, which the copy then carries into every flight mode.
    const int group = global ? 0 : std::clamp(choice - 1, 0, 2);
    trim.bits = static_cast<uint8_t>((trim.bits & ~DigitalTrim::GroupMask) | group);
    widgets_[t].scope->icon = &groupIcon(global, group);
    // Joining a group overwrites its other members with this flight mode's trim, not the other way
    // round. Leaving for group 0 touches no other mode.
    copyTrim(*model_, shownFlightMode_, t, global);
    edit.markChanged();
}

// Renews only the live values, which move with the trims; on the range page there are no value
// boxes and nothing happens.
void DigiTrimForm::showValues()
{
    const ModelEdit read(*model_);
    const FlightMode* mode = model_->flightModeAt(shownFlightMode_);
    if (!mode)
        return;
    for (int t = 0; t < TrimCount; ++t) {
        if (widgets_[t].value)
            widgets_[t].value->setValue(mode->digitalTrims[t].currentValue(), true);
    }
}

bool DigiTrimForm::handleEvent(int event, int repeat)
{
    focusMoved_ = false;
    const bool handled = Form::handleEvent(event, repeat);
    // A cursor key that moved no focus has reached the end of a row. The flip applies only if the
    // focused cell lies in the row that last moved and is not being edited, as the key then
    // belongs to the value.
    if ((event == KEY_UP || event == KEY_DOWN) && !focusMoved_) {
        FormComponent* leaf = focusedLeaf();
        if (leaf && !leaf->isEditing() && leaf->parent && leaf->parent == lastMovedRow_) {
            // Only noted here, because rebuilding would remove the widgets this event has just
            // passed through. paintForm() does the work.
            flipPending_ = event == KEY_UP ? 1 : -1;
            return true;
        }
    }
    if (handled)
        return true;
    switch (event) {
    case KEY_1:
        if (!functionPage_)
            showPage(true);
        return true;
    case KEY_2:
        if (functionPage_)
            showPage(false);
        return true;
    case KEY_3:
        screenManager().pushForm(FormTable::create(form_key::Trim, model_), true);
        return true;
    case KEY_4:
        if (list_->focusIndex >= 0) {
            screenManager().pushForm(
                FormTable::create(form_key::DigiTrimDetail, {model_, list_->focusIndex}), true);
            // The detail form may have changed stored and current values, so the page is loaded
            // again.
            refresh();
        }
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool DigiTrimForm::update(int)
{
    // A full reload happens only when the active flight mode changes; otherwise the live values
    // are enough.
    if (followActiveFlightMode(*model_, shownFlightMode_))
        refresh();
    showValues();
    return true;
}

int32_t DigiTrimForm::updatePeriod()
{
    return UpdateMs;
}

void DigiTrimForm::paintForm(Canvas& canvas)
{
    if (flipPending_ != 0) {
        const int direction = flipPending_;
        // Cleared before the rebuild, so that one key press flips the page once.
        flipPending_ = 0;
        functionPage_ = !functionPage_;
        buildPage(direction);
    }
    showValues();
    Form::paintForm(canvas);
}
