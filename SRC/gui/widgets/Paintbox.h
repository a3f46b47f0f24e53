#pragma once

#include "gui/FormComponent.h"

#include <functional>

// A component whose painting is done by a function of the screen that made it.
class Paintbox : public FormComponent
{
public:
    // Paints the box into `canvas`; it knows its screen itself.
    using PaintFunction = std::function<void(Canvas& canvas, bool highlighted)>;

    // Padding 0, not enabled, height -1.
    Paintbox(int16_t boxWidth, PaintFunction function);

    // Calls paintFunction(canvas, highlighted) when one is set.
    void paint(Canvas& canvas, bool highlighted) override;

    PaintFunction paintFunction;
};

// The paint function of a box that a screen paints with one of its own const
// members: new Paintbox(width, paintBy(this, &Screen::drawPicture)).
template <typename Owner>
Paintbox::PaintFunction paintBy(const Owner* owner, void (Owner::*draw)(Canvas& canvas) const)
{
    return [owner, draw](Canvas& canvas, bool) { (owner->*draw)(canvas); };
}
