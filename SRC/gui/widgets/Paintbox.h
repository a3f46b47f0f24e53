#pragma once

#include "gui/FormComponent.h"

// A component whose painting is done by a function of the screen that made it.
class Paintbox : public FormComponent
{
public:
    using PaintFunction = void (*)(void* context, Canvas& canvas, bool highlighted);

    // Padding 0, not enabled, height -1.
    Paintbox(int16_t boxWidth, PaintFunction function, void* context);

    // Calls paintFunction(paintContext, canvas, highlighted).
    void paint(Canvas& canvas, bool highlighted) override;

    void* paintContext;
    PaintFunction paintFunction;
};
