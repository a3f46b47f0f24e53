/*
 * Shows a read-only table with one row of percent values per model function and opens the editor
 * for the focused row. The constructor makes a fixed header and a scrolling list, buildList
 * creates the boxes, and refresh fills them. cells_ and scopes_ run parallel to the rows, so index
 * i means function i there, in the list and in the flight mode's settings. The periodic update
 * moves shownFlightMode_ to the active mode and calls refresh, so the rows are built once and only
 * their contents change.
 */
#include "mainmenu/finetun/DrExpoForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 23;
constexpr uint8_t NamePadding = 10;
constexpr int16_t PairColumn = 134;
constexpr int16_t ScopeColumn = 43;
constexpr int16_t CellColumns[DrExpoForm::CellCount] = {67, 67, 72, 67};
constexpr int32_t RateLimit = 125;
constexpr int32_t ExpoLimit = 100;

} // namespace

DrExpoForm::DrExpoForm() : model_(&appConfig().model)
{
    setTitle(&appLocale().text(TextId::DualRateExponential));
    helpPage = HelpPage;
    setPanelStyle(*this);
    softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));

    buildHeader();
    list_ = newListFrame();
    addChild(list_);
    scrollFrame = list_;
    // Must be set before buildList, which ends with a refresh that reads the values of this flight
    // mode.
    shownFlightMode_ = activeFlightMode(*model_);
    buildList();
    update(0);
}

void DrExpoForm::buildHeader()
{
    Row* header = newDisabledRow();
    header->addChild(newLabel(TextId::Function, 0, NamePadding, 1, true));
    header->addChild(newLabel(TextId::DualRate, 0, 0, 1, false), PairColumn);
    header->addChild(newLabel(TextId::Exponential, 0, 0, 1, false), PairColumn);
    header->addChild(new Spacer(ScopeColumn, -1), ScopeColumn);
    addChild(header);
}

void DrExpoForm::buildList()
{
    // The vectors are emptied together with the list, so they never keep pointers to the widgets
    // of earlier rows.
    for (auto& cells : cells_)
        cells.clear();
    scopes_.clear();
    const int focused = list_->focusIndex;
    list_->clear();
    {
        // This edit ends with the block, before refresh takes its own.
        const ModelEdit read(*model_);
        const bool singleDirection = (model_->modelFlags & Model::FlagSingleMotorDirection) != 0;
        for (int i = 0; const ModelFunction* function = model_->function(i); ++i) {
            Row* row = new Row();
            row->addChild(newLabel(function->label.c_str(), 0, NamePadding, 0, true));
            for (int c = 0; c < CellCount; ++c) {
                const bool rate = c == RateNegative || c == RatePositive;
                // The spacer keeps the later columns in place, and the null keeps the indices
                // parallel: with the throttle in row 2, cells_[ExpoNegative][2] is null and row 3
                // is still found at index 3.
                if (c == ExpoNegative && singleDirection && function->id == FunctionId::Throttle) {
                    row->addChild(new Spacer(CellColumns[c], -1), CellColumns[c]);
                    cells_[c].append(nullptr);
                    continue;
                }
                const int32_t limit = rate ? RateLimit : ExpoLimit;
                // Rates run from -125 to 125 and start at 100, exponentials from -100 to 100 and
                // start at 0. The start values stay only if refresh finds no flight mode.
                Intbox* box = newPercentBox(-limit, limit, rate ? 100 : 0);
                box->setDisabled(true);
                row->addChild(box, CellColumns[c]);
                cells_[c].append(box);
            }
            Buttonbox* scope = newIconButton(scopeIcon(false));
            scope->setDisabled(true);
            row->addChild(scope, ScopeColumn);
            scopes_.append(scope);
            list_->addChild(row);
        }
    }
    refresh();
    if (FormComponent* row = list_->childAt(focused))
        row->focus();
}

void DrExpoForm::refresh()
{
    const ModelEdit read(*model_);
    FlightMode* mode = model_->flightModeAt(shownFlightMode_);
    if (!mode)
        return;
    // Bounded by both counts, as the mode's settings and the built rows are separate vectors.
    for (uint16_t i = 0; i < mode->functionSpecs.count() && i < scopes_.count(); ++i) {
        int8_t values[CellCount] = {};
        mode->functionSpecs[i].positionValues(&values[RateNegative], &values[RatePositive],
                                              &values[ExpoNegative], &values[ExpoPositive]);
        for (int c = 0; c < CellCount; ++c) {
            if (Intbox* box = cells_[c][i])
                box->setValue(values[c], true);
        }
        const ModelFunction* function = model_->function(i);
        scopes_[i]->icon =
            &scopeIcon(function && (function->flags & ModelFunction::FlagGlobalRate));
    }
}

Intbox* DrExpoForm::cell(int row, Cell which) const
{
    // The sign is tested before the cast, because -1 would turn into index 65535.
    return row >= 0 && row < cells_[which].count() ? cells_[which][static_cast<uint16_t>(row)]
                                                   : nullptr;
}

Buttonbox* DrExpoForm::scopeButton(int row) const
{
    return row >= 0 && row < scopes_.count() ? scopes_[static_cast<uint16_t>(row)] : nullptr;
}

bool DrExpoForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_4:
    case KEY_ENTER: {
        const int row = list_->focusIndex;
        if (row < 0)
            return false;
        // The row number doubles as the function index that the editor expects.
        screenManager().pushForm(FormTable::create(form_key::DrExpoEdit, {model_, row}), true);
        refresh();
        return true;
    }
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool DrExpoForm::update(int)
{
    followActiveFlightMode(*model_, shownFlightMode_);
    // Greys the F4 label under the same condition that makes handleEvent ignore the key, a
    // negative focus index.
    softKeys[3].kind = list_->focusIndex >= 0 ? SoftKey::TextKey : SoftKey::TextDisabled;
    refresh();
    return true;
}

int32_t DrExpoForm::updatePeriod()
{
    return UpdateMs;
}
