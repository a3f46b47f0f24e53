#pragma once

#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"

// The system screens' background: a rounded box in the theme's box colour.
inline void useBoxBackground(Frame& form)
{
    form.boxStyle = Frame::BoxRoundRect | Frame::BackgroundIsTheme | Frame::BorderIsTheme;
    form.backgroundColor = ColourBox;
    form.borderColor = ColourBox;
}

// F5 ("Ok") and Esc close a settings screen: closes the top form and answers
// true for them, false for any other key.
inline bool closeOnOkOrEsc(int event)
{
    if (event != KEY_5 && event != KEY_ESC)
        return false;
    closeForm();
    return true;
}
