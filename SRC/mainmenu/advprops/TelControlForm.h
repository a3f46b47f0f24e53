#pragma once

#include "mainmenu/advprops/ItemListForm.h"

// The Telemetry Controls list: one row per telemetry control of the
// running model with its short label, label, kind ("[Proportional]" or
// "[Switch]" while enabled) and live value; F4 or Enter opens the editor.
class TelControlForm : public ItemListForm
{
public:
    TelControlForm();

private:
    bool describe(const Model& model, int index, String& shortLabel, String& label,
                  String& text) const override;
    bool liveValue(const Model& model, int index, int16_t& value,
                   bool& proportional) const override;
};
