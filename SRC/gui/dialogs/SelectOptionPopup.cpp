/*
 * Shows the selector's sources as a two-level list inside one form, replacing the rows whenever
 * the level changes. buildLevel picks the list to build, and both builders append to rowValues in
 * step with the rows they add, so a row index leads to the category bit or source index behind it.
 * Row handlers run during Form::handleEvent and merely record the wanted level; the popup's own
 * handleEvent rebuilds once that call has returned. Confirming a source goes through choose, which
 * updates the selector and closes.
 */
#include "gui/dialogs/SelectOptionPopup.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "graphics/ScreenIcons.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/OptionPopup.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/Locale.h"

#include <optional>

namespace {

// The itemId that divides the built-in tiles between System and Servo Telemetry, see lists().
constexpr int ServoTelemetryTile = 14;
constexpr uint8_t WideLabelPadding = 30;
constexpr int16_t SourceNameColumn = 270;

using IconGetter = const ImageData* (*)();

const ImageData* noIcon()
{
    return nullptr;
}
const ImageData* globeIcon()
{
    return &screenIcon(ScreenIcon::Globe);
}
const ImageData* timerIcon()
{
    return &builtinIcon(BuiltinIcon::Timer);
}
const ImageData* appWindowIcon()
{
    return &screenIcon(ScreenIcon::AppWindow);
}
const ImageData* servoIcon()
{
    return &screenIcon(ScreenIcon::Servo);
}
const ImageData* slidersIcon()
{
    return &screenIcon(ScreenIcon::Sliders);
}

// Which sources a category lists: the record type and, for built-in tiles,
// whether the servo telemetry tile belongs to it.
enum class TileRule : uint8_t
{
    Any,
    NotServoTile,
    ServoTile,
};

struct Category
{
    // Must differ between categories: buildCategoryList tests it against a mask of merged bits,
    // and categoryOf looks for an exact match.
    uint16_t bit;
    std::optional<TextId> text; // of the row and the title suffix; none: "Lua"
    IconGetter rowIcon;         // icon of the category row
    IconGetter itemIcon;        // icon of its source rows
    uint8_t type;
    TileRule tiles;
};

// In the order of the category list.
constexpr Category Categories[] = {
    {CategorySystem, TextId::System, globeIcon, globeIcon, TimerTelemList::TypeBuiltinTile,
     TileRule::NotServoTile},
    {CategoryTimers, TextId::Timers, timerIcon, timerIcon, TimerTelemList::TypeTimer,
     TileRule::Any},
    {CategoryLua, std::nullopt, appWindowIcon, appWindowIcon, TimerTelemList::TypeLuaWindow,
     TileRule::Any},
    {CategoryServoTelemetry, TextId::ServoTelemetry, servoIcon, noIcon,
     TimerTelemList::TypeBuiltinTile, TileRule::ServoTile},
    {CategoryTelemetry, TextId::Telemetry, slidersIcon, noIcon, TimerTelemList::TypeTelemetry,
     TileRule::Any},
};

// Null means that the value is no category's bit, which buildLevel takes as the request for the
// category list.
const Category* categoryOf(uint16_t bit)
{
    for (const Category& category : Categories)
        if (category.bit == bit)
            return &category;
    return nullptr;
}

const char* categoryText(const Category& category)
{
    return category.text ? appLocale().text(*category.text).c_str() : "Lua";
}

// The type decides first, then the tile rule separates categories that share a type. A
// TypeBuiltinTile record with itemId 14 is refused by System and accepted by Servo Telemetry; with
// itemId 3 it is the other way round.
bool lists(const Category& category, const TimerTelemList& source)
{
    if (source.type() != category.type)
        return false;
    const bool servoTile = source.itemId == ServoTelemetryTile;
    switch (category.tiles) {
    case TileRule::NotServoTile:
        return !servoTile;
    case TileRule::ServoTile:
        return servoTile;
    default:
        return true;
    }
}

} // namespace

SelectOptionPopup::SelectOptionPopup(OptionSelector* selector)
    : openedIndex(selector->selected), target(selector)
{
    option_popup::dress(*this, false);
    // The form gets the address of titleText, and the builders rewrite that string in place for
    // each level, so it has to stay a member that lives as long as the form.
    setTitle(&titleText);
    const Vector<TimerTelemList>& sources = *target->sources;
    // Without sources there is no record to take a category from, so the popup starts at the
    // category list.
    if (sources.isEmpty()) {
        buildLevel(0);
        return;
    }
    // The unsigned cast turns a negative index into a huge one, so a single comparison covers both
    // ends: with 5 sources, -1 and 5 both fall back to source 0, while 3 stays 3.
    const auto start = static_cast<uint32_t>(openedIndex) < sources.count()
                           ? static_cast<uint16_t>(openedIndex)
                           : uint16_t(0);
    buildLevel(displayedItemCategory(sources[start]));
}

int64_t SelectOptionPopup::result()
{
    return choiceResult;
}

void SelectOptionPopup::buildLevel(uint16_t category)
{
    // The builders only append, so values left from the previous level would shift the lookup for
    // each new row.
    rowValues.clear();
    const Category* listed = categoryOf(category);
    if (listed)
        buildSourceList(category);
    else
        buildCategoryList();
    // Any scroll in progress ends where it was heading.
    scrollPos = scrollTarget;
}

const char* SelectOptionPopup::sourceName(uint16_t k) const
{
    return k < target->names->count() ? (*target->names)[k]->c_str() : "";
}

void SelectOptionPopup::addIconRow(const ImageData* icon, FormComponent* text, int16_t textColumn)
{
    auto* row = new Row;
    auto* button = new Buttonbox(nullptr, icon, fontForRole(0));
    button->setDisabled(true);
    row->addChild(button, -1);
    row->addChild(text, textColumn);
    addChild(row);
}

void SelectOptionPopup::buildSourceList(uint16_t category)
{
    const Category& listed = *categoryOf(category);
    // Has to be saved before clear() takes the rows away; buildCategoryList uses it to put the
    // focus back on the category that was left.
    backFocus = focusIndex;
    titleText.assign(appLocale().text(TextId::SelectOption));
    clear();

    auto* back = new TextLabel(appLocale().text(TextId::Back), false, option_popup::LabelPadding,
                               fontForRole(1));
    back->notifyHandler = [this] { rowChosen(); };
    back->padding = WideLabelPadding;
    back->textFlags = static_cast<uint8_t>((back->textFlags | TextLabel::StartsWithBack) &
                                           ~TextLabel::ShowMarker);
    addChild(back);
    // A filler for the Back row that keeps rowValues aligned with the children: the first listed
    // source has index 1 in both.
    rowValues.append(0);

    // For the Lua category the English title becomes "Select Option: Lua".
    titleText.append(": ");
    titleText.append(categoryText(listed));

    const Vector<TimerTelemList>& sources = *target->sources;
    // Row 0 is Back, which gets the focus when the selected source is not in this category.
    int focusRow = 0;
    for (uint16_t k = 0; k < sources.count(); ++k) {
        if (!lists(listed, sources[k]))
            continue;
        const bool current = k == target->selected;
        // Taken before the row is added, the child count equals the index the row is about to get:
        // after Back and two sources it is 3.
        if (current)
            focusRow = childCount();
        addIconRow(
            listed.itemIcon(),
            new Lbel(sourceName(k), 0, option_popup::LabelPadding, fontForRole(current ? 1 : 0)),
            SourceNameColumn);
        rowValues.append(k);
    }
    level = category;
    if (FormComponent* row = childAt(focusRow))
        row->focus();
}

void SelectOptionPopup::buildCategoryList()
{
    titleText.assign(appLocale().text(TextId::SelectOption));
    clear();

    // Merges the category bits of the sources, so that a category without a single source gets no
    // row.
    uint16_t present = 0;
    for (const TimerTelemList& source : *target->sources)
        present |= displayedItemCategory(source);

    // This row stands for source 0: its name and font depend on that index, and confirming it
    // calls choose(0). The record without a category therefore has to come first in the sources.
    if (present & CategoryNone) {
        auto* none = new Lbel(sourceName(0), 0, option_popup::LabelPadding,
                              fontForRole(target->selected == 0 ? 1 : 0));
        none->padding = WideLabelPadding;
        addIconRow(&builtinIcon(BuiltinIcon::CrossBig), none, -1);
        rowValues.append(CategoryNone);
    }
    for (const Category& category : Categories) {
        if (!(present & category.bit))
            continue;
        auto* label = new TextLabel(categoryText(category), false, option_popup::LabelPadding,
                                    fontForRole(1));
        label->textFlags = static_cast<uint8_t>((label->textFlags | TextLabel::ShowMarker) &
                                                ~TextLabel::StartsWithBack);
        label->notifyHandler = [this] { rowChosen(); };
        addIconRow(category.rowIcon(), label, -1);
        rowValues.append(category.bit);
    }
    level = 0;
    // backFocus is still 0, the first row, if no source list was built before.
    if (FormComponent* row = childAt(backFocus))
        row->focus();
}

// Runs from a label's handler, so it must not call buildLevel itself: that would clear the rows,
// including the one whose handler is still active. It leaves the request in level and
// rebuildPending instead. In a source list just the Back row asks for a change of level.
void SelectOptionPopup::rowChosen()
{
    const int row = focusIndex;
    if (row < 0)
        return;
    if (level != 0) {
        if (row == 0) {
            level = 0;
            rebuildPending = 1;
        }
        return;
    }
    const uint16_t value = rowValues[static_cast<uint16_t>(row)];
    // The none row leads to no further level; handleEvent confirms it instead.
    if (value != CategoryNone) {
        level = value;
        rebuildPending = 1;
    }
}

void SelectOptionPopup::choose(int source)
{
    // Confirming the source that is already selected closes with result 0 and leaves the selector
    // alone.
    if (source != target->selected) {
        choiceResult = 1;
        target->select(source);
    }
    closeForm();
}

bool SelectOptionPopup::handleEvent(int event, int repeat)
{
    const bool handled = Form::handleEvent(event, repeat);
    // A row asked for another level; its handler has returned, so the rows
    // can be replaced now.
    if (rebuildPending) {
        rebuildPending = 0;
        buildLevel(level);
    }
    if (handled)
        return true;
    // Read after a possible rebuild, so that the index and rowValues describe the same list.
    const int row = focusIndex;
    switch (event) {
    case KEY_ESC:
    case KEY_1:
        if (level == 0)
            closeForm();
        else
            buildLevel(0);
        return true;
    case KEY_ENTER:
    case KEY_5:
        // Protects the rowValues lookups below; without a focused row the key is used up and
        // nothing happens.
        if (row < 0 || row >= rowValues.count())
            return true;
        // Only the none row is confirmed here at this level, since the other categories open
        // through their labels' handlers.
        if (level == 0) {
            if (rowValues[static_cast<uint16_t>(row)] == CategoryNone)
                choose(0);
        } else if (row != 0) {
            choose(rowValues[static_cast<uint16_t>(row)]);
        }
        return true;
    default:
        return false;
    }
}
