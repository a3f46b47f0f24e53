/*
 * Supplies the list of telemetry controls with its contents: describe() gives the texts of a row
 * and liveValue() the present output of a control. Both only read the model they are given.
 */
#include "mainmenu/advprops/TelControlForm.h"

#include "model/record/Model.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 76;
constexpr ItemListForm::RowStyle Style = {0, 0, 10, 139, 0, 0, true};

} // namespace

TelControlForm::TelControlForm()
    : ItemListForm(TextId::TelemetryControls, HelpPage, form_key::TelControlEdit, Style)
{
    // Called in the constructor body, where virtual calls already reach the overrides below;
    // inside the base constructor they would not.
    buildRows();
}

bool TelControlForm::describe(const Model& model, int index, String& shortLabel, String& label,
                              String& text) const
{
    if (index >= model.telemetryControls.count())
        return false;
    const TelemetryControl& item = model.telemetryControls[uint16_t(index)];
    shortLabel.assign(item.shortLabel);
    label.assign(item.label.c_str());
    // Cleared first, because a disabled control adds nothing and must not keep an earlier text.
    text.clear();
    if (item.flags & TelemetryControl::FlagEnabled) {
        const bool proportional = (item.flags & TelemetryControl::FlagProportional) != 0;
        text.append("[");
        text.append(appLocale().text(proportional ? TextId::Proportional : TextId::Switch));
        text.append("]");
    }
    return true;
}

bool TelControlForm::liveValue(const Model& model, int index, int16_t& value,
                               bool& proportional) const
{
    // The index must belong to an existing control. On false, value and proportional stay unset.
    const TelemetryControl& item = model.telemetryControls[uint16_t(index)];
    if (!(item.flags & TelemetryControl::FlagEnabled))
        return false;
    value = model.runtime.telemetryControls[index].output;
    proportional = (item.flags & TelemetryControl::FlagProportional) != 0;
    return true;
}
