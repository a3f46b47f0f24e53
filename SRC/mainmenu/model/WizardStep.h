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
