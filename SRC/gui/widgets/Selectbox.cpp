/*
 * Shows one text out of an array the owner keeps and lets the user change it, in place or through
 * a popup list. Both public constructors pass their array on as untyped pointers, and itemKind
 * tells itemText() which cast brings an entry back. Stepping and committing belong to
 * CommittedBox, which reaches the selection through the small overrides here; with opensList set,
 * Enter goes to openList() instead. select() and takeItems() leave selected and committed equal,
 * so a change made by the program is never pending.
 */
#include "gui/widgets/Selectbox.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/ValueBox.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <algorithm>

namespace {

const char* dotsText()
{
    return appLocale().text(TextId::Ellipsis).c_str();
}

} // namespace

Selectbox::Selectbox(const String* const* stringItems, int itemCount, int32_t fontId,
                     bool rightAlign)
    : Selectbox(reinterpret_cast<const void* const*>(stringItems), StringItems, itemCount, fontId,
                rightAlign)
{
}

Selectbox::Selectbox(const char* const* textItems, int itemCount, int32_t fontId, bool rightAlign)
    : Selectbox(reinterpret_cast<const void* const*>(textItems), TextItems, itemCount, fontId,
                rightAlign)
{
}

Selectbox::Selectbox(const void* const* itemArray, int32_t kind, int itemCount, int32_t fontId,
                     bool rightAlign)
    : items(itemArray), itemKind(kind), count(static_cast<int16_t>(itemCount)), font(fontId),
      boxFlags(rightAlign ? RightAlign : 0)
{
    padding = 5;
    flags = FlagEnabled;
    if (count > 0 && items) {
        selected = committed = 0;
        computeWidest();
    }
}

// Remembers the index, not the width, so it has to run again when the items change. With >= the
// last of equal widths wins (30, 42, 42 gives index 2), and a list of empty texts still gets a
// valid index.
void Selectbox::computeWidest()
{
    int16_t largest = 0;
    for (int i = 0; i < count; ++i) {
        const auto w = static_cast<int16_t>(textWidth(font, itemText(i)));
        if (w >= largest) {
            widest = static_cast<int16_t>(i);
            largest = w;
        }
    }
}

int Selectbox::select(int index)
{
    // With three items, select(5) changes nothing while select(-7) clears the selection to -1.
    if (index < count)
        selected = committed = static_cast<int16_t>(index < 0 ? -1 : index);
    return count;
}

void Selectbox::setItems(const String* const* newItems, int newCount)
{
    itemKind = StringItems;
    takeItems(reinterpret_cast<const void* const*>(newItems), newCount);
}

void Selectbox::takeItems(const void* const* newItems, int newCount)
{
    items = newItems;
    count = static_cast<int16_t>(newCount);
    if (count > 0 && items) {
        // The index survives, not the text: selection 1 stays 1 in the new list, while 4 with
        // three new items becomes -1.
        if (selected >= count)
            selected = -1;
        committed = selected;
        computeWidest();
    } else {
        // shownText() and preferredWidth() test for -1 before they index the items.
        selected = widest = committed = -1;
    }
}

const char* Selectbox::itemText(int index) const
{
    if (itemKind == StringItems)
        return static_cast<const String*>(items[index])->c_str();
    return static_cast<const char*>(items[index]);
}

const char* Selectbox::shownText() const
{
    if (selected < 0 || !items)
        return dotsText();
    return itemText(selected);
}

int32_t Selectbox::preferredWidth()
{
    int32_t textW = textWidth(font, dotsText());
    if (widest >= 0)
        textW = std::max(textW, static_cast<int32_t>(textWidth(font, itemText(widest))));
    return textW + 2 * padding + value_box::MarkSize + value_box::MarkGap;
}

int32_t Selectbox::preferredHeight()
{
    return fontHeight(font);
}

void Selectbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    if (isEditing())
        value_box::paintEditBackground(canvas, 0, w);
    const uint32_t colour = value_box::textColour(isEditing(), highlighted);
    value_box::paintListMark(canvas, w - value_box::MarkSize - padding,
                             (fontHeight(font) - value_box::MarkSize) / 2, colour);

    // In a box 100 wide the mark starts at 80 and the text area ends at 75, leaving MarkGap
    // between them.
    const int32_t area = std::max(0, w - value_box::MarkSize - padding - value_box::MarkGap);
    Canvas textArea(&canvas);
    textArea.setRect(0, 0, area, canvas.height());
    const char* text = shownText();
    // A right-aligned text wider than the area gives a negative x; the clamp below then shows its
    // beginning and cuts its end.
    const int32_t x = (boxFlags & RightAlign) ? area - textWidth(font, text) : padding;
    value_box::paintText(textArea, std::max(0, x), 0, text, font, colour);
}

void Selectbox::openList()
{
    if (value_box::runChoicePopup(FormTable::create(form_key::OptionList, this)))
        notify();
    leaveEditing();
}

bool Selectbox::handleEvent(int event, int repeat)
{
    if (event == KEY_ENTER && opensList) {
        openList();
        return true;
    }
    return CommittedBox::handleEvent(event, repeat);
}

int32_t Selectbox::steppedValue(int direction) const
{
    // From -1 a step forward reaches item 0 and a step back stays at -1; without items neither
    // test passes.
    const bool inside = direction > 0 ? selected < count - 1 : selected > 0;
    return inside ? selected + direction : selected;
}

bool Selectbox::longPressValue(int32_t& v) const
{
    // A default outside the items is ignored.
    if (defaultIndex < 0 || defaultIndex >= count)
        return false;
    v = defaultIndex;
    return true;
}

int ValueSelectbox::selectedValue()
{
    if (count <= 0)
        return -1;
    // Reading the value can thus change the selection, without a notification.
    if (selected < 0 || selected >= count)
        select(0);
    return values ? values[selected] : selected;
}

void ValueSelectbox::selectValue(int value)
{
    if (!values) {
        select(value);
        return;
    }
    // Cut to 16 bits to match the table: -1 is looked up as 65535, which a plain int comparison
    // would never find.
    const auto wanted = static_cast<uint16_t>(value);
    for (int i = 0; i < count; ++i) {
        if (values[i] == wanted) {
            select(i);
            return;
        }
    }
    select(-1);
}
