/*
 * Makes the separator line and looks up function labels for the screens that share them.
 */
#include "mainmenu/finetun/HeliTuningWidgets.h"

#include "gui/Frame.h"
#include "model/record/Model.h"

Frame* newSeparatorLine(uint32_t colour, bool themeIndex)
{
    Frame* line = new Frame(-1, 0, 0, 0);
    line->height = 1;
    line->boxStyle = Frame::BoxRect;
    // Both border and background need their flag, since the same colour index goes into both
    // fields below.
    if (themeIndex)
        line->boxStyle |= Frame::BorderIsTheme | Frame::BackgroundIsTheme;
    line->borderColor = colour;
    line->backgroundColor = colour;
    return line;
}

const char* functionLabelOr(Model& model, int16_t id, const char* fallback)
{
    const ModelFunction* function = model.findFunction(id);
    return function ? function->label.c_str() : fallback;
}
