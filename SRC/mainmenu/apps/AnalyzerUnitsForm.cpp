/*
 * Lets the user pick a display unit for each of the six quantities of the data analyzer. Each row
 * pairs a caption with a selector whose index is the stored unit value. A change is written
 * straight into the caller's settings, which must therefore outlive the form, and is flagged there
 * for saving.
 */
#include "mainmenu/apps/AnalyzerUnitsForm.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 17;
constexpr uint8_t LabelPadding = 10;

// The rows: caption and the unit kind whose choices the selector offers.
struct UnitRow
{
    const char* caption;
    int kind;
};
// Indexed by AnalyzerSettings::Unit, so the order must match. The degree caption is split in two
// literals because C is a hex digit and would otherwise be read as part of the escape before it.
constexpr UnitRow UnitRows[AnalyzerSettings::UnitCount] = {
    {"[m]", UnitKindDistance},
    {"[m/s]", UnitKindSpeed},
    {"[\xC2\xB0"
     "C]",
     UnitKindTemperature},
    {"[kPa]", UnitKindPressure},
    {"[ml]", UnitKindVolume},
    {"[ml/min]", UnitKindFlow},
};

} // namespace

AnalyzerUnitsForm::AnalyzerUnitsForm(AnalyzerSettings* settings) : settings_(settings)
{
    setTitle(&appLocale().text(TextId::DataAnalyzer));
    helpPage = HelpPage;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    buildRows();
}

void AnalyzerUnitsForm::buildRows()
{
    const int32_t font = fontForRole(0);
    for (int unit = 0; unit < AnalyzerSettings::UnitCount; ++unit) {
        const int kind = UnitRows[unit].kind;
        int count = 0;
        if (kind == UnitKindTemperature) {
            options_[unit][count++] = appLocale().text(TextId::Celsius).c_str();
            options_[unit][count++] = appLocale().text(TextId::Fahrenheit).c_str();
        } else {
            // The limit is tested first so that options_ is not overrun; a null text marks the end
            // of the choices.
            while (count < MaxChoices && unitChoiceText(kind, count)) {
                options_[unit][count] = unitChoiceText(kind, count);
                ++count;
            }
        }
        auto* selector = new Selectbox(options_[unit], count, font, false);
        // Selected before the handler is attached, so filling the form cannot trigger
        // onChoiceChanged() while later selectors do not exist yet. Without settings the first
        // choice is shown.
        selector->select(settings_ ? settings_->units[unit] : 0);
        selector->notifyHandler = [this] { onChoiceChanged(); };
        selectors_[unit] = selector;
        auto* row = new Row();
        row->addChild(new Lbel(UnitRows[unit].caption, 0, LabelPadding, font), CaptionWidth);
        row->addChild(new Lbel(">>", 0, LabelPadding, fontForRole(1)));
        row->addChild(selector);
        addChild(row);
    }
}

void AnalyzerUnitsForm::onChoiceChanged()
{
    if (!settings_)
        return;
    // Copies all six selectors, as the handler does not say which one changed.
    for (int unit = 0; unit < AnalyzerSettings::UnitCount; ++unit)
        settings_->units[unit] = static_cast<uint8_t>(selectors_[unit]->selected);
    settings_->changed = true;
}

bool AnalyzerUnitsForm::handleEvent(int event, int repeat)
{
    // Either closing key keeps the choices, since they were stored as they were made.
    return Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
}
