#pragma once

#include "mainmenu/advprops/ItemListForm.h"

class LogicSwitch;

// The Logical Switches list: one row per logical switch of the running
// model with its short label, label, condition text (sources and operator)
// and live value; F4 or Enter opens the switch's editor.
class LogicalSwitchesForm : public ItemListForm
{
public:
    LogicalSwitchesForm();

    // "[A op B]" of an enabled switch ("" otherwise); ".." for a source
    // without a name, B only with an operator.
    static void appendConditionText(const LogicSwitch& item, String& text);

private:
    bool describe(const Model& model, int index, String& shortLabel, String& label,
                  String& text) const override;
    bool liveValue(const Model& model, int index, int16_t& value,
                   bool& proportional) const override;
};
