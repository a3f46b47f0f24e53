/*
 * Hands painting to a stored function; with an empty function the box stays unpainted.
 */
#include "gui/widgets/Paintbox.h"

#include <utility>

Paintbox::Paintbox(int16_t boxWidth, PaintFunction function) : paintFunction(std::move(function))
{
    width = boxWidth;
}

void Paintbox::paint(Canvas& canvas, bool highlighted)
{
    if (paintFunction)
        paintFunction(canvas, highlighted);
}
