/*
 * Builds the servo value rows shared by the wing and tail mix screens and keeps them in step with
 * the shown flight mode. A derived screen supplies the storage through rowValues and adds its rows
 * with addValueRow; refresh then loads the boxes, and an edited box goes through onValueChanged
 * into the model and back to the other boxes. The flag loading_ starts true and makes both
 * handlers return at once, so a derived screen has to clear it when its widgets are ready. update
 * calls refresh again when the active flight mode changes.
 */
#include "mainmenu/finetun/WingMixForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

// Column width = ColumnSpan / (servos x ColumnUnit + ColumnMargin).
constexpr int32_t ColumnSpan = 4500;
constexpr int32_t ColumnUnit = 10;
constexpr int32_t ColumnMargin = 15;
constexpr uint8_t TitlePadding = 10;
constexpr int32_t BoxDigits = 3;
constexpr const char* ServoNames[WingMixForm::MaxServos] = {"S1", "S2", "S3", "S4"};

} // namespace

WingMixForm::WingMixForm(const Settings& settings, int servos)
    : model_(appConfig().model), scopeOption_(settings.scope), range_(settings.range)
{
    setTitle(&appLocale().text(settings.title));
    helpPage = settings.helpPage;
    setPanelStyle(*this);
    setSymmetricSoftKey(*this);
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    if (servos < 0) {
        const ModelEdit read(model_);
        servos = model_.functionOutputCount(FunctionId::Ailerons);
    }
    // Held to 0..4 because servos_ bounds the loops over ServoNames and boxes_, which have
    // MaxServos entries; a model with six aileron outputs shows four.
    servos_ = std::clamp(servos, 0, MaxServos);
    screenIndex = activeFlightMode(model_);
}

int16_t WingMixForm::columnWidth(int servos)
{
    // Integer division drops the rest: four servos give 4500 / 55 = 81, two give 4500 / 35 = 128.
    // The margin keeps the divisor above zero with no servos.
    return static_cast<int16_t>(ColumnSpan / (servos * ColumnUnit + ColumnMargin));
}

Buttonbox* WingMixForm::newScopeButton()
{
    scope_ = newIconButton(scopeIcon(false));
    onPress(*scope_, [this] { onScopePressed(); });
    return scope_;
}

void WingMixForm::addServoHeader(int role, const char* suffix)
{
    Row* header = newDisabledRow();
    header->addChild(new Spacer(-1, -1));
    const int16_t width = columnWidth(servos_);
    for (int i = 0; i < servos_; ++i) {
        String name(ServoNames[i]);
        name.append(suffix);
        header->addChild(newLabel(name.c_str(), 1, TitlePadding, role, false), width);
    }
    addChild(header);
}

void WingMixForm::addValueRow(const char* title, int row, int32_t initial, bool editMark)
{
    Row* values = new Row();
    values->addChild(newLabel(title, 0, TitlePadding, 1, true));
    const int16_t width = columnWidth(servos_);
    for (int i = 0; i < servos_; ++i) {
        Intbox* box = newPercentBox(range_.low, range_.high, initial, BoxDigits);
        if (editMark)
            box->intFlags &= ~Intbox::NoMark;
        box->notifyHandler = [this, row, i] { onValueChanged(row, i); };
        values->addChild(box, width);
        // reloadBoxes reads boxes_ for both rows without a null check, so a screen with servos
        // must add row 0 and row 1 before its first refresh.
        boxes_[row][i] = box;
    }
    addChild(values);
}

String WingMixForm::functionLabel(int16_t id, TextId fallback)
{
    const ModelEdit read(model_);
    const ModelFunction* function = model_.findFunction(id);
    return String(function ? function->label.c_str() : appLocale().text(fallback).c_str());
}

Intbox* WingMixForm::valueBox(int row, int servo) const
{
    if (row < 0 || row >= Rows || servo < 0 || servo >= servos_)
        return nullptr;
    return boxes_[row][servo];
}

bool WingMixForm::isGlobal() const
{
    return model_.globalOption(scopeOption_);
}

void WingMixForm::reloadBoxes(FlightMode& mode, const Intbox* except)
{
    for (int row = 0; row < Rows; ++row) {
        const int8_t* values = rowValues(mode, row);
        for (int i = 0; i < servos_; ++i) {
            if (boxes_[row][i] != except)
                boxes_[row][i]->setValue(values[i], true);
        }
    }
}

void WingMixForm::refresh()
{
    // The earlier state is put back at the end, so a refresh during construction leaves the
    // handlers blocked, and a later one from update leaves them open.
    const bool wasLoading = loading_;
    loading_ = true;
    {
        const ModelEdit read(model_);
        if (FlightMode* mode = model_.flightModeAt(screenIndex))
            reloadBoxes(*mode, nullptr);
        if (scope_)
            scope_->icon = &scopeIcon(isGlobal());
    }
    loading_ = wasLoading;
}

void WingMixForm::copyExtras(const FlightMode&, FlightMode&) {}

void WingMixForm::onValueChanged(int row, int servo)
{
    if (loading_ || screenIndex < 0)
        return;
    ModelEdit edit(model_);
    FlightMode* shown = model_.flightModeAt(screenIndex);
    if (!shown || servos_ == 0)
        return;
    loading_ = true;
    Intbox* changed = boxes_[row][servo];
    int32_t delta[Rows] = {};
    // The difference has to be taken before the loop overwrites the stored value. The other row
    // keeps a difference of 0, so a symmetric edit leaves it as it is, apart from the clamp.
    delta[row] = changed->value - rowValues(*shown, row)[servo];
    const bool symmetric = isSymmetricEdit();
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        for (int r = 0; r < Rows; ++r) {
            int8_t* values = rowValues(mode, r);
            for (int i = 0; i < servos_; ++i) {
                // Symmetric, if the high limit is 100: S1 going from 40 to 45 gives +5, so a
                // stored 98 becomes 100. Otherwise each mode in scope takes the numbers of both
                // rows from the boxes, not just the edited one.
                const int32_t target =
                    symmetric ? std::clamp(values[i] + delta[r], range_.low, range_.high)
                              : boxes_[r][i]->value;
                values[i] = static_cast<int8_t>(target);
            }
        }
    });
    edit.markChanged();
    reloadBoxes(*shown, changed);
    loading_ = false;
}

void WingMixForm::onScopePressed()
{
    if (loading_ || screenIndex < 0)
        return;
    // Only the step to global asks first, since it overwrites the other flight modes with the
    // shown one; going back to single changes no stored percentage. The icon is compared by
    // address.
    if (scope_->icon != &scopeIcon(true) && !confirmGlobal())
        return;
    ModelEdit edit(model_);
    FlightMode* shown = model_.flightModeAt(screenIndex);
    if (!shown)
        return;
    const bool global = !isGlobal();
    model_.setGlobalOption(scopeOption_, global);
    edit.markChanged();
    scope_->icon = &scopeIcon(global);
    if (!global)
        return;
    forFlightModesInScope(model_, screenIndex, true, [&](FlightMode& mode) {
        if (&mode == shown)
            return;
        for (int r = 0; r < Rows; ++r)
            std::copy_n(rowValues(*shown, r), servos_, rowValues(mode, r));
        copyExtras(*shown, mode);
    });
}

bool WingMixForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    return handleSymmetricKey(*this, event) || handleMonitorAndCloseKeys(event);
}

bool WingMixForm::update(int)
{
    if (followActiveFlightMode(*this, model_))
        refresh();
    return true;
}

int32_t WingMixForm::updatePeriod()
{
    return UpdateMs;
}
