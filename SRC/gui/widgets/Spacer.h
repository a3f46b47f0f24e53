#pragma once

#include "gui/FormComponent.h"

// An empty box of fixed size (-1 allowed) that stretches inside a row.
class Spacer : public FormComponent
{
public:
    Spacer(int16_t spacerWidth, int16_t spacerHeight)
    {
        width = spacerWidth;
        height = spacerHeight;
        flags = FlagStretch;
    }

    int32_t preferredWidth() override { return 0; }
    int32_t preferredHeight() override { return 0; }
};
