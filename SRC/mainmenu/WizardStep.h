#pragma once

#include <cstdint>

// The results a step of the new-model sequence hands back: back, next, or
// anything else (0) to leave the sequence. Outside the sequence a screen
// answers 0, except for "next" where it has its own meaning.
inline constexpr int64_t WizardBack = 1;
inline constexpr int64_t WizardNext = 5;

inline int64_t wizardResult(bool wizard, bool back, bool next)
{
    if (wizard && back) {
        return WizardBack;
    }
    return next ? WizardNext : 0;
}

class Form;

// What a key the screen's widgets left means to a step screen: F1 (only in
// the sequence) and Esc go back, F5 goes forward.
enum class WizardKey
{
    None,
    Back,
    Next,
};
WizardKey wizardKey(int event, bool wizard);

// Soft keys of a screen that can be a step of the sequence: back and
// forward arrows on F1 and F5 in the sequence, "OK" on F5 otherwise.
void setWizardSoftKeys(Form& form, bool wizard);
