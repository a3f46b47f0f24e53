#pragma once

#include "gui/Form.h"

#include <cstdint>

class Selectbox;

// The "Select Option" list of a Selectbox: one row per item, the selected
// item bold and focused. Enter or F5 selects the focused item in the box
// (result 1 when that changed the selection), Esc or F1 closes without a
// change. Pushed with wait-for-release by the box itself.
class OptionListDialog : public Form
{
public:
    // The box is borrowed and must outlive the dialog.
    explicit OptionListDialog(Selectbox* target);

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // 1 once the dialog changed the box's selection, else 0.
    int64_t result() override;

    // --- Record ---
    int32_t choiceResult = 0;
    Selectbox* target;
};
