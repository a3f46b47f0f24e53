/*
 * Implements a button with an optional label above an optional icon, usable as push button, radio
 * button or toggle. Enter does not change the state directly: it goes to the parent, and
 * selectInGroup() decides for each button it is called on whether isChecked changes and notify()
 * fires. The action runs last, so it finds the group already updated. Layout and painting share
 * labelWidth() and the icon's size, so both must change together.
 */
#include "gui/widgets/Buttonbox.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/widgets/IconPaint.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr uint8_t ButtonPadding = 10;
constexpr int32_t OnRadius = 5;
constexpr int32_t TextTop = 2;

} // namespace

Buttonbox::Buttonbox(String* buttonLabel, const ImageData* buttonIcon, int32_t buttonFont)
    : font(buttonFont), label(buttonLabel), icon(buttonIcon)
{
    padding = ButtonPadding;
    flags = FlagEnabled;
}

Buttonbox::~Buttonbox()
{
    delete label;
}

int32_t Buttonbox::labelWidth() const
{
    return label ? textWidth(font, label->c_str()) : 0;
}

int32_t Buttonbox::preferredWidth()
{
    // A label 40 wide over an icon 24 wide needs 40 + 2 * 10 = 60 pixels.
    return std::max(labelWidth(), icon ? int32_t(icon->width()) : 0) + 2 * padding;
}

int32_t Buttonbox::preferredHeight()
{
    const int32_t iconHeight = icon ? icon->height() : 0;
    const int32_t result = label ? fontHeight(font) + iconHeight : iconHeight;
    return result > 0 ? result + 4 : result;
}

bool Buttonbox::handleEvent(int event, int repeat)
{
    if (FormComponent::handleEvent(event, repeat))
        return true;
    if (event != KEY_ENTER)
        return false;
    // Without a parent the on-state stays as it is and only the action runs.
    if (parent)
        parent->selectInGroup(this);
    if (actionHandler)
        actionHandler();
    return true;
}

void Buttonbox::selectInGroup(FormComponent* selected)
{
    uint8_t newState;
    if (selected == this) {
        // Pressing a radio button that is already on changes nothing and does not notify again.
        if (!isToggle && isChecked)
            return;
        newState = isToggle ? !isChecked : 1;
    } else {
        if (isToggle || !isChecked)
            return;
        newState = 0;
    }
    isChecked = newState;
    notify();
}

int32_t Buttonbox::itemX(int32_t innerWidth, int32_t columnWidth, int32_t itemWidth) const
{
    // Label and icon are centred on each other in a column as wide as the wider one, and alignment
    // places that column. With inner width 100, column 40 and item 20 the offset is 10 at the
    // left, 70 at the right and 40 in the centre.
    int32_t offset;
    if (alignment == AlignLeft)
        offset = (columnWidth - itemWidth) / 2;
    else if (alignment == AlignRight)
        offset = (2 * innerWidth - columnWidth - itemWidth) / 2;
    else
        offset = (innerWidth - itemWidth) / 2;
    return padding + offset;
}

void Buttonbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const Canvas::Point at = canvas.getAbsolutePosition();

    // A highlighted button gets no fill of its own; the frame drawn at the end shows its on-state
    // instead.
    if (isChecked && !highlighted && w - 4 > 0 && h - 4 > 0) {
        drawColor = themeColor(ColourEdit);
        canvas.fillRoundRect(at.x + 2, at.y + 2, w - 4, h - 4, OnRadius);
    }
    const int foreground =
        highlighted ? ColourHighlightText : (isChecked ? ColourEditText : ColourTitleText);

    const int32_t inner = w - 2 * padding;
    const int32_t textW = labelWidth();
    const int32_t iconW = icon ? icon->width() : 0;
    const int32_t column = std::max({textW, iconW, 0});

    if (label) {
        const int32_t plain = font & ~FONT_GRAYED;
        drawColor = themeColor(foreground);
        canvas.drawText(at.x + itemX(inner, column, textW), at.y + TextTop, label->c_str(),
                        isChecked || highlighted ? plain | FONT_REVERSED : plain);
    }
    if (icon) {
        const int32_t top = label ? fontHeight(font) + TextTop : TextTop;
        const int32_t ownHeight = height >= 0 ? height : preferredHeight();
        // The icon is centred below the label in the larger of canvas and button height, so a
        // canvas lower than the button does not push it up. With top 22, band 60 and an icon 20
        // high it lands at 22 + 18 / 2 = 31.
        const int32_t band = std::max(h, ownHeight);
        drawColor = themeColor(foreground);
        drawIcon(canvas, *icon, itemX(inner, column, iconW),
                 top + (band - top - icon->height()) / 2);
    }
    if (isChecked && highlighted && w - 2 > 0 && h - 2 > 0) {
        drawColor = themeColor(ColourHighlightText);
        canvas.drawRect(at.x + 1, at.y + 1, w - 2, h - 2);
    }
}
