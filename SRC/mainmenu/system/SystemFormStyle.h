#pragma once

#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"

// The system screens' background: a rounded box in the theme's box colour.
inline void useBoxBackground(Frame& form)
{
    form.boxStyle = Frame::BoxRoundRect | Frame::BackgroundIsTheme | Frame::BorderIsTheme;
    form.backgroundColor = ColourBox;
    form.borderColor = ColourBox;
}
