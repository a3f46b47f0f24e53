#include "gui/widgets/Paintbox.h"

Paintbox::Paintbox(int16_t boxWidth, PaintFunction function, void* context)
    : paintContext(context), paintFunction(function)
{
    width = boxWidth;
}

void Paintbox::paint(Canvas& canvas, bool highlighted)
{
    if (paintFunction)
        paintFunction(paintContext, canvas, highlighted);
}
