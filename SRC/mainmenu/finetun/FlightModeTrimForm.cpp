/*
 * Shows one row of trim boxes per model function and writes each change straight into the flight
 * modes. List row, rows_ entry and function index are the same number, which lets the handlers go
 * from the focused row to the model. Edits, scope changes and clearing all pass through
 * forTrims(), which picks either the shown flight mode or every one from the function's global
 * flag. Values travel back to the boxes through refresh(), and loading_ keeps that from being
 * taken for user input. A periodic update reloads the boxes when another flight mode becomes
 * active.
 */
#include "mainmenu/finetun/FlightModeTrimForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/FunctionFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int HelpPage = 28;
constexpr int16_t OutputColumn = 62;
constexpr int16_t ScopeColumn = 67;
constexpr uint8_t NamePadding = 5;
// The box limits come from the record's field table, and symmetric editing clamps to the same
// range before narrowing to int8_t.
constexpr FieldRange TrimRange = fieldRange(FunctionSpecFields, "Ph-Trim");
constexpr const char* OutputNames[FlightModeTrimForm::Outputs] = {"S1", "S2", "S3", "S4"};

} // namespace

FlightModeTrimForm::FlightModeTrimForm() : model_(&appConfig().model)
{
    setTitle(&appLocale().text(TextId::FlightModeTrim));
    helpPage = HelpPage;
    setPanelStyle(*this);
    setSymmetricSoftKey(*this);
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[2].setText(SoftKey::TextDisabled, &appLocale().text(TextId::Clr));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));

    buildHeader();
    list_ = newListFrame();
    list_->notifyHandler = [this] { updateSoftKeys(); };
    addChild(list_);
    scrollFrame = list_;
    shownFlightMode_ = activeFlightMode(*model_);
    buildRows();
    updateSoftKeys();
}

void FlightModeTrimForm::buildHeader()
{
    Row* header = newDisabledRow();
    for (int k = 0; k < Outputs; ++k) {
        // The first output label takes the free width, which pushes the fixed columns to the
        // right, above their boxes.
        Lbel* label = newLabel(OutputNames[k], 1, NamePadding, 1, k == 0);
        header->addChild(label, k == 0 ? -1 : OutputColumn);
    }
    header->addChild(new Spacer(ScopeColumn, -1), ScopeColumn);
    addChild(header);
}

// Recreates all rows with zero values and lets refresh() fill them in. loading_ stays set
// throughout, so neither filling nor focusing can store anything.
void FlightModeTrimForm::buildRows()
{
    loading_ = true;
    rows_.clear();
    const int focused = list_->focusIndex;
    list_->clear();
    {
        const ModelEdit read(*model_);
        for (int i = 0; const ModelFunction* function = model_->function(i); ++i) {
            RowWidgets widgets;
            // A row has room for four boxes, so a function with six outputs shows the first four
            // and one with none shows only spacers.
            widgets.outputCount = static_cast<uint8_t>(
                std::clamp(model_->functionOutputCount(function->id), 0, Outputs));
            Row* row = new Row();
            row->addChild(newLabel(function->label.c_str(), 0, NamePadding, 0, true));
            for (int k = 0; k < Outputs; ++k) {
                // The spacer keeps the columns aligned, and the box pointer stays null for this
                // output.
                if (k >= widgets.outputCount) {
                    row->addChild(new Spacer(OutputColumn, -1), OutputColumn);
                    continue;
                }
                Intbox* box = newPercentBox(TrimRange.low, TrimRange.high, 0);
                // Only the output is captured; onTrimChanged() takes the row from the list's
                // focus. The scope button below captures its row instead.
                box->notifyHandler = [this, k] { onTrimChanged(k); };
                row->addChild(box, OutputColumn);
                widgets.boxes[k] = box;
            }
            widgets.scope = newIconButton(scopeIcon(false));
            onPress(*widgets.scope, [this, i] { onScopePressed(i); });
            row->addChild(widgets.scope, ScopeColumn);
            list_->addChild(row);
            rows_.append(widgets);
        }
    }
    refresh();
    const int count = list_->childCount();
    // Restores the focus as near as possible, walking upwards until a row accepts it. With old
    // focus 5 and three rows left it tries 2, 1, 0; with an empty list it starts at -1 and does
    // nothing.
    for (int n = std::min(std::max(focused, 0), count - 1); n >= 0; --n) {
        if (list_->childAt(n)->focus())
            break;
    }
    loading_ = false;
}

void FlightModeTrimForm::refresh()
{
    // The previous state is restored at the end, because buildRows() calls this while it is still
    // loading.
    const bool wasLoading = loading_;
    loading_ = true;
    {
        const ModelEdit read(*model_);
        if (FlightMode* mode = model_->flightModeAt(shownFlightMode_)) {
            for (uint16_t i = 0; i < mode->functionSpecs.count() && i < rows_.count(); ++i) {
                const FunctionSpec& spec = mode->functionSpecs[i];
                for (int k = 0; k < rows_[i].outputCount; ++k)
                    rows_[i].boxes[k]->setValue(spec.phTrim[k], true);
                const ModelFunction* function = model_->function(i);
                // The scope is a flag of the function, not of the flight mode, so it reads the
                // same whichever mode is shown.
                rows_[i].scope->icon =
                    &scopeIcon(function && (function->flags & ModelFunction::FlagGlobalTrim));
            }
        }
    }
    loading_ = wasLoading;
}

// Calls `action` with the trim array of each flight mode in scope. The flag is read here, so a
// caller that changes the scope must do so before calling.
template <class Action> void FlightModeTrimForm::forTrims(int row, Action action)
{
    const ModelFunction* function = model_->function(row);
    if (!function)
        return;
    const bool global = (function->flags & ModelFunction::FlagGlobalTrim) != 0;
    for (int m = 0; m < model_->flightModeCount; ++m) {
        if (!global && m != shownFlightMode_)
            continue;
        FlightMode* mode = model_->flightModeAt(m);
        if (FunctionSpec* spec = mode->functionSpecs.at(static_cast<uint16_t>(row)))
            action(spec->phTrim);
    }
}

void FlightModeTrimForm::onTrimChanged(int output)
{
    const int row = list_->focusIndex;
    if (loading_ || row < 0 || row >= rows_.count())
        return;
    RowWidgets& widgets = rows_[static_cast<uint16_t>(row)];
    ModelEdit edit(*model_);
    FlightMode* shown = model_->flightModeAt(shownFlightMode_);
    const FunctionSpec* spec =
        shown ? shown->functionSpecs.at(static_cast<uint16_t>(row)) : nullptr;
    if (!spec)
        return;
    loading_ = true;
    // The change is measured against the stored trim, so it has to be taken before forTrims()
    // overwrites that value.
    const int32_t delta = widgets.boxes[output]->value - spec->phTrim[output];
    const bool symmetric = isSymmetricEdit();
    forTrims(row, [&](int8_t(&trims)[4]) {
        for (int j = 0; j < widgets.outputCount; ++j) {
            // Symmetric editing shifts every trim from its own value: if S1 goes from 10 to 13, an
            // S2 of -4 becomes -1, and with global trims each flight mode moves by 3 from where it
            // was. Otherwise all boxes of the row are written, so global trims become equal in
            // every mode.
            const int32_t target = symmetric
                                       ? std::clamp(trims[j] + delta, TrimRange.low, TrimRange.high)
                                       : widgets.boxes[j]->value;
            trims[j] = static_cast<int8_t>(target);
        }
    });
    // The other boxes take over the shifted, clamped trims of the shown mode; the edited box
    // already holds its value.
    if (symmetric) {
        for (int j = 0; j < widgets.outputCount; ++j) {
            if (j != output)
                widgets.boxes[j]->setValue(spec->phTrim[j], true);
        }
    }
    edit.markChanged();
    loading_ = false;
}

void FlightModeTrimForm::onScopePressed(int row)
{
    if (loading_ || shownFlightMode_ < 0 || row < 0 || row >= rows_.count())
        return;
    RowWidgets& widgets = rows_[static_cast<uint16_t>(row)];
    // The icon doubles as the current state and is compared by address. Only the step to global
    // asks, since it overwrites the other flight modes, and it asks before an edit is opened.
    if (widgets.scope->icon != &scopeIcon(true) && !confirmGlobal())
        return;
    ModelEdit edit(*model_);
    ModelFunction* function = model_->function(row);
    FlightMode* shown = model_->flightModeAt(shownFlightMode_);
    const FunctionSpec* spec =
        shown ? shown->functionSpecs.at(static_cast<uint16_t>(row)) : nullptr;
    if (!function || !spec)
        return;
    function->flags ^= ModelFunction::FlagGlobalTrim;
    edit.markChanged();
    const bool global = (function->flags & ModelFunction::FlagGlobalTrim) != 0;
    widgets.scope->icon = &scopeIcon(global);
    // Going back to single copies nothing; each flight mode keeps the trims it has.
    if (!global)
        return;
    // The shown mode's trims are copied out first, because forTrims() also visits that mode and
    // would otherwise copy the array onto itself.
    int8_t source[Outputs];
    std::copy_n(spec->phTrim, Outputs, source);
    forTrims(row, [&](int8_t(&trims)[4]) { std::copy_n(source, widgets.outputCount, trims); });
}

// Sets the focused function's trims to zero without asking, in every flight mode if they are
// global. The edit ends before refresh() opens its own.
void FlightModeTrimForm::clearFocusedRow()
{
    const int row = list_->focusIndex;
    if (row < 0 || row >= rows_.count())
        return;
    const int outputs = rows_[static_cast<uint16_t>(row)].outputCount;
    {
        ModelEdit edit(*model_);
        forTrims(row, [&](int8_t(&trims)[4]) { std::fill_n(trims, outputs, 0); });
        edit.markChanged();
    }
    refresh();
}

bool FlightModeTrimForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        toggleSymmetricEdit();
        updateSoftKeys();
        return true;
    case KEY_2:
        openReceiverMonitor();
        return true;
    case KEY_3:
        clearFocusedRow();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool FlightModeTrimForm::update(int)
{
    // The boxes are reloaded only when the active mode has changed, not on every tick.
    if (followActiveFlightMode(*model_, shownFlightMode_))
        refresh();
    return true;
}

int32_t FlightModeTrimForm::updatePeriod()
{
    return UpdateMs;
}

void FlightModeTrimForm::updateSoftKeys()
{
    setSymmetricSoftKey(*this);
    // F3 acts on the focused row, so it is greyed out while the list has no focus.
    softKeys[2].kind = list_->focusIndex >= 0 ? SoftKey::TextKey : SoftKey::TextDisabled;
}

Intbox* FlightModeTrimForm::trimBox(int row, int output) const
{
    // An output that the function lacks passes this check and yields the null left in its slot by
    // buildRows().
    if (row < 0 || row >= rows_.count() || output < 0 || output >= Outputs)
        return nullptr;
    return rows_[static_cast<uint16_t>(row)].boxes[output];
}

Buttonbox* FlightModeTrimForm::scopeButton(int row) const
{
    return row >= 0 && row < rows_.count() ? rows_[static_cast<uint16_t>(row)].scope : nullptr;
}
