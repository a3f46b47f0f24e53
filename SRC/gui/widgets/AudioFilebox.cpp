/*
 * Shows one name out of a borrowed list and lets Enter change it through a modal popup, which gets
 * the box itself as its argument. shownName is a separate copy for painting, while selectedName()
 * reads the list, so stripping characters for display does not alter the name handed out.
 */
#include "gui/widgets/AudioFilebox.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/ValueBox.h"
#include "platform/Locale.h"

#include <algorithm>

AudioFilebox::AudioFilebox(const char* const* nameList, int nameCount, int32_t fontId)
    : names(nameList), count(static_cast<int16_t>(nameCount)), font(fontId)
{
    padding = 10;
    flags = FlagEnabled;
    if (count > 0 && names) {
        selected = 0;
        shownName.assign(names[0]);
        shownName.stripNonAscii();
    }
}

int32_t AudioFilebox::preferredHeight()
{
    return fontHeight(font);
}

int AudioFilebox::select(int index)
{
    // An index at or past count leaves the choice as it was. A negative one is stored, and
    // shownName then keeps its old text, which paint() replaces by the ellipsis.
    if (index < count) {
        selected = static_cast<int16_t>(index);
        if (index >= 0 && names) {
            shownName.assign(names[index]);
            shownName.stripNonAscii();
        }
    }
    return count;
}

void AudioFilebox::choose(int index)
{
    selected = static_cast<int16_t>(index);
    shownName.assign(names[index]);
}

const char* AudioFilebox::selectedName() const
{
    return selected >= 0 && selected < count && names ? names[selected] : "";
}

bool AudioFilebox::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    if (value_box::runChoicePopup(FormTable::create(form_key::AudioFileSelect, this)))
        notify();
    restoreFocus();
    return true;
}

void AudioFilebox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.clipWidth();
    const int32_t h = canvas.clipHeight();
    const int32_t m = padding;
    const uint32_t colour = value_box::textColour(false, highlighted);
    value_box::paintListMark(canvas, w - value_box::MarkSize - m, fontHeight(font) / 2 - 7, colour);
    const char* text =
        selected < 0 ? appLocale().text(TextId::Ellipsis).c_str() : shownName.c_str();
    Canvas area(&canvas);
    // Room is left for the mark, its margin and a gap of half a margin: with padding 10 the text
    // ends 15 pixels plus MarkSize before the right edge.
    const int32_t areaW = w - value_box::MarkSize - m - m / 2;
    area.setRect(0, 0, areaW, h);
    // A name wider than the area starts at x 0, so its end overruns and its beginning stays in
    // view.
    value_box::paintText(area, std::max(areaW - textWidth(font, text), 0), 0, text, font, colour);
}
