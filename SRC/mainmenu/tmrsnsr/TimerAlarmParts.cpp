/*
 * Gives timer and alarm lists their shared numbering, focus restoring and on/off buttons.
 */
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Frame.h"
#include "gui/widgets/Buttonbox.h"
#include "platform/String.h"

#include <algorithm>

namespace timer_alarm {

// Index 0 gives " 1", index 9 gives "10".
void appendPosition(String& out, int index)
{
    constexpr int PositionWidth = 2;
    out.appendFixed(index + 1, 0, PositionWidth);
}

void refocusRow(Frame& list, int remembered, int first)
{
    const int count = list.childCount();
    if (count <= first)
        return;
    // The check above ensures first <= count - 1, which clamp needs. With 5 rows, first 1 and
    // remembered 7, rows 4, 3, 2 and 1 are tried.
    for (int row = std::clamp(remembered, first, count - 1); row >= first; --row) {
        if (list.focusChild(true, row))
            return;
    }
}

Buttonbox* newOnOffButton(bool on, int32_t font)
{
    auto* button = new Buttonbox(nullptr, nullptr, font);
    showOnOff(*button, on);
    return button;
}

void showOnOff(Buttonbox& button, bool on)
{
    button.icon = &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

bool takePress(Buttonbox& button)
{
    if (!button.isChecked)
        return false;
    // Cleared so that one press counts once.
    button.isChecked = 0;
    return true;
}

} // namespace timer_alarm
