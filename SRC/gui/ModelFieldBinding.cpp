/*
 * Adapts each widget kind to the common shown/show/take interface that ModelFieldBinding works
 * through. Loading a field calls show(); a notification calls take(), whose value goes to the
 * setter. The sameBoundValue() overloads then compare the field before and after, which decides
 * whether the model is marked modified.
 */
#include "gui/ModelFieldBinding.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"

#include <cstring>

namespace {

const ImageData& checkMark(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

} // namespace

BoundWidget<Intbox>::Value BoundWidget<Intbox>::shown(const Intbox& box)
{
    return box.value;
}

void BoundWidget<Intbox>::show(Intbox& box, const Value& value)
{
    box.setValue(value, true);
}

BoundWidget<Selectbox>::Value BoundWidget<Selectbox>::shown(const Selectbox& box)
{
    return box.selected;
}

void BoundWidget<Selectbox>::show(Selectbox& box, const Value& value)
{
    box.select(value);
}

BoundWidget<Textbox>::Value BoundWidget<Textbox>::shown(const Textbox& box)
{
    return box.text;
}

void BoundWidget<Textbox>::show(Textbox& box, const Value& value)
{
    box.text.assign(value);
}

BoundWidget<Inputbox>::Value BoundWidget<Inputbox>::shown(const Inputbox& box)
{
    return box.source;
}

void BoundWidget<Inputbox>::show(Inputbox& box, const Value& value)
{
    box.source = value;
}

BoundWidget<Datebox>::Value BoundWidget<Datebox>::shown(const Datebox& box)
{
    CalendarDate date{};
    box.getDate(date.year, date.month, date.day);
    return date;
}

void BoundWidget<Datebox>::show(Datebox& box, const Value& value)
{
    box.setDate(value.year, value.month, value.day);
}

BoundWidget<Timebox>::Value BoundWidget<Timebox>::shown(const Timebox& box)
{
    return box.milliseconds();
}

void BoundWidget<Timebox>::show(Timebox& box, const Value& value)
{
    box.setMilliseconds(value);
}

BoundWidget<Buttonbox>::Value BoundWidget<Buttonbox>::shown(const Buttonbox& box)
{
    // Compares icon addresses, not pictures, so builtinIcon() must return the same object for Ok
    // each time. A button with another icon, or none, reads as off.
    return box.icon == &checkMark(true);
}

void BoundWidget<Buttonbox>::show(Buttonbox& box, const Value& value)
{
    // Clears the pressed state, so a later notification without a new press is not taken as
    // another toggle.
    box.isChecked = 0;
    box.icon = &checkMark(value);
}

bool BoundWidget<Buttonbox>::take(Buttonbox& box, Value& value)
{
    if (!box.isChecked) {
        return false;
    }
    // The icon is the only store of the state: with Ok shown, a press yields false and puts up the
    // cross.
    value = !shown(box);
    show(box, value);
    return true;
}

bool sameBoundValue(const String& a, const String& b)
{
    // The comparison ends at the first zero byte.
    return std::strcmp(a.c_str(), b.c_str()) == 0;
}

bool sameBoundValue(const SwitchItem& a, const SwitchItem& b)
{
    // The switch-state bit follows the control's position, not the setting.
    constexpr uint8_t setting = static_cast<uint8_t>(~SwitchItem::FlagSwitchState);
    // Two sources that differ only in the switch-state bit count as equal, so a control that
    // merely moved does not mark the model modified.
    return a.controlId == b.controlId && a.inputIndex == b.inputIndex &&
           (a.flags & setting) == (b.flags & setting) && a.threshold == b.threshold &&
           a.kind == b.kind;
}
