#pragma once

#include "gui/Form.h"

#include <cstdint>

// The "Select Option" list of the four trim modes of the digital trims:
// Global, Separate, Flight-Mode Group A and B. Enter or F5 closes with the
// focused row as result; Esc or F1 with the value it was opened with.
class TrimModeSelectForm : public Form
{
public:
    // Focuses row `current`, limited to the rows.
    explicit TrimModeSelectForm(int32_t current);

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // The chosen row, or the constructor's value after Esc.
    int64_t result() override;

    // --- Record ---
    int32_t choice;
    int32_t initial;
};
