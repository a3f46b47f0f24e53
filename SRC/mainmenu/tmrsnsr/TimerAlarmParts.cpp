#include "mainmenu/tmrsnsr/TimerAlarmParts.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/Frame.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <algorithm>

namespace timer_alarm {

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
    button.isChecked = 0;
    return true;
}

bool askYesNo(TextId question, const String* above)
{
    MessageBoxRequest request;
    request.title = above ? above : &appLocale().text(question);
    request.text = above ? &appLocale().text(question) : nullptr;
    request.yesNo = true;
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::MessageBox, request), true);
    return manager.lastResult == 1;
}

} // namespace timer_alarm
