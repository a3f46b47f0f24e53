/*
 * Supplies the contents of the logical switch list: describe gives a row's labels and condition
 * text, liveValue its current output. Both read the model passed to them and keep no state here.
 * describe returns false for an index past the last switch, liveValue for a disabled switch.
 */
#include "mainmenu/advprops/LogicalSwitchesForm.h"

#include "model/record/Model.h"

namespace {

constexpr uint8_t HelpPage = 43;
constexpr ItemListForm::RowStyle Style = {5, 1, 5, 144, 10, 5, false};

void appendSourceName(const SwitchItem& source, String& text)
{
    // An unassigned source and an assigned one with an empty name both end up as "..", so the text
    // has no gap next to the operator.
    const String name = source.isAssigned() ? source.name() : String();
    text.append(name.length() > 0 ? name.c_str() : "..");
}

} // namespace

LogicalSwitchesForm::LogicalSwitchesForm()
    : ItemListForm(TextId::LogicalSwitches, HelpPage, form_key::LogSwEdit, Style)
{
    buildRows();
}

void LogicalSwitchesForm::appendConditionText(const LogicSwitch& item, String& text)
{
    if (!item.isEnabled())
        return;
    text.append("[");
    appendSourceName(item.switch1, text);
    if (item.logicOperator != LogicSwitch::OperatorNone) {
        appendLogicOperatorText(item.logicOperator, text);
        appendSourceName(item.switch2, text);
    }
    text.append("]");
}

bool LogicalSwitchesForm::describe(const Model& model, int index, String& shortLabel, String& label,
                                   String& text) const
{
    if (index >= model.logicSwitches.count())
        return false;
    const LogicSwitch& item = model.logicSwitches[uint16_t(index)];
    shortLabel.assign(item.shortLabel);
    label.assign(item.label.c_str());
    text.clear();
    appendConditionText(item, text);
    return true;
}

bool LogicalSwitchesForm::liveValue(const Model& model, int index, int16_t& value,
                                    bool& proportional) const
{
    // index is not tested here, so the caller must pass one that describe accepts.
    const LogicSwitch& item = model.logicSwitches[uint16_t(index)];
    if (!item.isEnabled())
        return false;
    value = model.runtime.logicSwitches[index].output;
    proportional = item.hasProportionalOutput();
    return true;
}
