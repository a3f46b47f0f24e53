/*
 * Puts a label and an icon side by side in a row and shows at most one of them at a time. addTo()
 * creates both hidden and must come first, as the pointers are null before it; show() then picks
 * one by kind and value, and hide() blanks the cell again.
 */
#include "mainmenu/advprops/LiveValueCell.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "platform/Locale.h"

namespace {

constexpr int PercentWidth = 4;
constexpr int32_t UnitsPerPercent = 40;

} // namespace

void LiveValueCell::addTo(Row& row, int labelRole, bool centred)
{
    label = new Lbel("", centred ? 0 : 1, 5, fontForRole(labelRole));
    label->setCentered(centred);
    label->flags |= FormComponent::FlagStretch;
    label->setVisible(false);
    row.addChild(label, -1);
    icon = new Buttonbox(nullptr, nullptr, fontForRole(0));
    // Assigned rather than or-ed in, so other flags the button had, FlagEnabled included, are
    // cleared.
    icon->flags = FormComponent::FlagStretch;
    icon->alignment = centred ? Buttonbox::AlignCentre : Buttonbox::AlignRight;
    icon->setVisible(false);
    row.addChild(icon, -1);
}

void LiveValueCell::show(int16_t value, bool proportional, bool bigIcons)
{
    const bool asIcon = !proportional && value != 0;
    label->text.clear();
    if (proportional) {
        // The plain division truncates towards zero: 1030 gives 25, -1030 gives -25 and 39 gives
        // 0.
        label->text.appendFixed(
            modelPercent ? Model::valueToPercent(value) : value / UnitsPerPercent, 0, PercentWidth);
        label->text.append(appLocale().text(TextId::Percent));
    } else if (value == 0) {
        label->text.append("0");
    }
    if (asIcon) {
        // Zero was ruled out above, so a false result means a negative value.
        const bool on = value > 0;
        icon->icon = &builtinIcon(bigIcons ? (on ? BuiltinIcon::OkBig : BuiltinIcon::CrossBig)
                                           : (on ? BuiltinIcon::Ok : BuiltinIcon::Cross));
    }
    label->setVisible(!asIcon);
    icon->setVisible(asIcon);
}

void LiveValueCell::hide()
{
    label->setVisible(false);
    icon->setVisible(false);
}
