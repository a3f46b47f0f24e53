/*
 * Shared helpers that track the flight mode, handle common keys and size lists.
 */
#include "mainmenu/finetun/FineTuningScreens.h"

#include "gui/Form.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"

bool followActiveFlightMode(Form& form, Model& model)
{
    return followActiveFlightMode(model, form.screenIndex);
}

bool handleMonitorAndCloseKeys(int event)
{
    switch (event) {
    case KEY_2:
        openReceiverMonitor();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

void fitListToCanvas(Frame& list, int32_t canvasHeight, int32_t above, int32_t padding)
{
    // A canvas of 240 with 30 above and padding 5 leaves 200; the clamp prevents a negative
    // height.
    list.height = static_cast<int16_t>(std::max(canvasHeight - above - 2 * padding, int32_t{0}));
}
