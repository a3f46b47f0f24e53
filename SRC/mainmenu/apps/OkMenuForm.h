#pragma once

#include "gui/Form.h"

class Canvas;

// A bare "Menu" form with a single "Ok" soft key and no content: F5 or Esc
// closes it, every other key is left unhandled (not even passed to the
// base). Never updated; its result is 0.
class OkMenuForm : public Form
{
public:
    OkMenuForm();

    bool handleEvent(int event, int repeat) override;
    // Draws nothing: only the title bar and the soft keys show.
    void paintForm(Canvas& canvas) override;
};
