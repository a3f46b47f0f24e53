/*
 * Edits the displayed-item list of the active flight mode, and those of the other modes too when
 * the global option is on. Child 0 is the heading, so the focus index, the box arrays and the
 * handlers all use row numbers from 1, while the model's lists count from 0. Changes in a row's
 * boxes go through storeRow(); moving, adding and removing change the model and then rebuild the
 * rows. update() watches for a change of flight mode and rebuilds for the new one. Model reads and
 * writes happen inside ModelEdit blocks.
 */
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/SystemServices.h"
#include "gui/TelemetryItemList.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/ValueBox.h"
#include "mainmenu/HomePageLayout.h"
#include "mainmenu/tmrsnsr/DisplayedPageBreaks.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace sensor_screens;

namespace {

enum Key : int
{
    KeyDown = 0,
    KeyUp = 1,
    KeyAdd = 2,
    KeyDelete = 3,
    KeyOk = 4,
};
constexpr uint8_t HelpPage = 22;
constexpr int16_t NumberWidth = 48;
constexpr int16_t DoubleWidth = 96;
constexpr uint8_t LabelPadding = 2;
constexpr int32_t BreakMargin = 5;
// The bits of an item's kind that are neither type nor double size; storeRow() carries them over
// from the stored item.
constexpr uint8_t KeptKindBits = uint8_t(~(TimerTelemList::TypeMask | TimerTelemList::DoubleSize));
constexpr uint8_t AllGroups = ListNone | ListBuiltins | ListLuaWindows | ListTimers |
                              ListTelemetry | ListAllDataTypes | ListDisplayUnits |
                              ListServoTelemetry;
constexpr const char* ReceiverBoxNames[2] = {"OB 1", "OB 2"};

bool isTerminalBox(const TimerTelemList& item)
{
    return item.type() == TimerTelemList::TypeBuiltinTile &&
           item.itemId == home_layout::TerminalBoxTile;
}

FlightMode* modeOf(Model& model, int mode)
{
    return model.flightModeAt(mode);
}

} // namespace

DisplayedTelemetryForm::DisplayedTelemetryForm() : model_(appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::DisplayedTelemetry));
    helpPage = HelpPage;
    softKeys[KeyDown].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[KeyUp].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    softKeys[KeyAdd].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[KeyDelete].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[KeyOk].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    for (int i = 0; i < 2; ++i) {
        receiverBoxes_[i].assign(ReceiverBoxNames[i]);
        receiverBoxItems_[i] = &receiverBoxes_[i];
    }
    // Fills two parallel lists: an index chosen in a selector is an index into items_. They are
    // built once, so the indices stay valid while the form is open.
    buildTelemetryItemList(model_, names_, items_, AllGroups);
    {
        const ModelEdit read(model_);
        // Must be set before rebuild(), which shows the list of this mode.
        shownMode_ = model_.runtime.activeFlightMode;
    }
    rebuild(0);
}

DisplayedTelemetryForm::~DisplayedTelemetryForm()
{
    // The rows go first because their selectors point to names_ and items_; the names are owned by
    // this form and deleted after that.
    clear();
    for (String* name : names_)
        delete name;
}

bool DisplayedTelemetryForm::isGlobal() const
{
    return model_.globalOption(Model::OptGlobalTelemetry);
}

int DisplayedTelemetryForm::shownCount() const
{
    const ModelEdit read(model_);
    const FlightMode* mode = modeOf(model_, shownMode_);
    return mode ? mode->displayedItems.count() : 0;
}

// Finds the entry matching a stored item by type and id. The parameter is compared only for
// telemetry, built-in tiles and Lua windows; for other types it may differ and the entry still
// matches. An item without a match shows as entry 0.
int DisplayedTelemetryForm::choiceOf(const TimerTelemList& item) const
{
    const uint8_t type = item.type();
    for (int i = 0; i < items_.count(); ++i) {
        const TimerTelemList& choice = items_[uint16_t(i)];
        if (choice.type() != type || choice.itemId != item.itemId)
            continue;
        const bool indexed = type == TimerTelemList::TypeTelemetry ||
                             type == TimerTelemList::TypeBuiltinTile ||
                             type == TimerTelemList::TypeLuaWindow;
        if (!indexed || choice.itemParam == item.itemParam)
            return i;
    }
    return 0;
}

void DisplayedTelemetryForm::setDoubleChoices(Selectbox& box, const TimerTelemList& item) const
{
    const String* const* choices = noYes_.items;
    int count = 2;
    if (isTerminalBox(item)) {
        choices = receiverBoxItems_;
        // The terminal tile uses the double-size bit to pick one of two receiver boxes, so it has
        // a choice only when the model's double-path flag is set.
        if ((model_.modelFlags & Model::FlagDoublePath) == 0)
            count = 0;
    } else if (item.type() == TimerTelemList::TypeLuaWindow) {
        const AppTelemetrySlot* window = findTelemetryWindow(item.itemId, item.itemParam);
        // A Lua window offers the choice only while it is registered and its size code is 0.
        if (!window || window->sizeCode != 0)
            count = 0;
    }
    box.setItems(choices, count);
}

void DisplayedTelemetryForm::addItemRow(int row, const TimerTelemList& item)
{
    Row* line = new Row();
    String number;
    number.appendFixed(row, 0);
    line->addChild(new Lbel(number.c_str(), 1, LabelPadding, fontForRole(0)), NumberWidth);
    auto* selector = new OptionSelector(&items_, &names_, fontForRole(0), false);
    selector->flags |= FlagStretch;
    selector->select(choiceOf(item));
    // The handler keeps the row number, not the item. That holds because every reorder, add or
    // remove rebuilds the rows with new handlers.
    selector->notifyHandler = [this, row] { storeRow(row); };
    line->addChild(selector, -1);
    auto* size = new Selectbox(noYes_.items, 2, fontForRole(0), true);
    setDoubleChoices(*size, item);
    // Runs after setDoubleChoices(), since it depends on the count: 1 for a double item, 0 for a
    // normal one, and -1 when there is nothing to choose.
    size->select(size->count > 0 && item.isDoubleSize() ? 1 : (size->count > 0 ? 0 : -1));
    size->notifyHandler = [this, row] { storeRow(row); };
    line->addChild(size, DoubleWidth);
    itemBoxes[row] = selector;
    doubleBoxes[row] = size;
    addChild(line);
}

void DisplayedTelemetryForm::rebuild(int focusRow)
{
    // While this is set, storeRow() and toggleGlobal() return at once, so filling the boxes can't
    // write back to the model.
    building_ = true;
    clear();
    // clear() has removed the rows, so the old pointers must go too; rows beyond the new list then
    // stay null, which storeRow() and appendItem() test.
    std::fill(std::begin(itemBoxes), std::end(itemBoxes), nullptr);
    std::fill(std::begin(doubleBoxes), std::end(doubleBoxes), nullptr);
    Locale& texts = appLocale();
    Row* head = new Row();
    globalBox = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Single), fontForRole(0));
    globalBox->isToggle = 1;
    globalBox->notifyHandler = [this] { toggleGlobal(); };
    head->addChild(globalBox, -1);
    auto* telemetry =
        new Lbel(texts.text(TextId::Telemetry).c_str(), 0, LabelPadding, fontForRole(1));
    telemetry->flags |= FlagStretch;
    head->addChild(telemetry, -1);
    auto* size = new Lbel(texts.text(TextId::Double).c_str(), 0, LabelPadding, fontForRole(1));
    size->setCentered(true);
    head->addChild(size, DoubleWidth);
    addChild(head);
    {
        const ModelEdit read(model_);
        const bool global = isGlobal();
        globalBox->isChecked = global;
        globalBox->icon = &builtinIcon(global ? BuiltinIcon::Global : BuiltinIcon::Single);
        if (const FlightMode* mode = modeOf(model_, shownMode_)) {
            // Item 0 becomes row 1, directly below the heading.
            for (int i = 0; i < mode->displayedItems.count(); ++i)
                addItemRow(i + 1, mode->displayedItems[uint16_t(i)]);
        }
    }
    refocusRow(*this, focusRow);
    building_ = false;
    updateSoftKeys();
}

void DisplayedTelemetryForm::storeRow(int row)
{
    if (building_ || row < 1 || !itemBoxes[row])
        return;
    // With nothing selected (-1), entry 0 is stored.
    const int selected = std::max<int>(itemBoxes[row]->selected, 0);
    const TimerTelemList chosen = items_[uint16_t(selected)];
    Selectbox& size = *doubleBoxes[row];
    {
        ModelEdit edit(model_);
        const FlightMode* shown = modeOf(model_, shownMode_);
        // The row may no longer exist in the model's list, in which case nothing is written.
        if (!shown || row > shown->displayedItems.count())
            return;
        const uint16_t index = uint16_t(row - 1);
        const uint16_t length = shown->displayedItems.count();
        const bool global = isGlobal();
        for (int m = 0; m < model_.flightModeCount; ++m) {
            FlightMode* mode = modeOf(model_, m);
            // With the global option on, the item goes to each mode whose list is as long as the
            // shown one: if that has 5 items, a mode with 4 is skipped. Otherwise only the shown
            // mode is written.
            if (!mode || (global ? mode->displayedItems.count() != length : m != shownMode_))
                continue;
            TimerTelemList& item = mode->displayedItems[index];
            TimerTelemList updated = chosen;
            // Combines the stored item's other bits, the chosen type and the double-size bit. Only
            // selection 1 sets that bit, so a box without choices (-1) clears it.
            updated.kind = uint8_t((item.kind & KeptKindBits) | chosen.type() |
                                   (size.selected == 1 ? TimerTelemList::DoubleSize : 0));
            // Comparing the whole item keeps the model from being marked changed when the same
            // choice is confirmed again.
            if (std::memcmp(&updated, &item, sizeof item) != 0) {
                item = updated;
                edit.markChanged();
            }
        }
    }
    // Remembered before the choices are replaced. If the old item had no size choice and the new
    // one is an ordinary item, the box moves to its first entry, matching the cleared bit just
    // stored.
    const int before = size.selected;
    setDoubleChoices(size, chosen);
    if (size.count > 0 && before < 0 && !isTerminalBox(chosen) &&
        chosen.type() != TimerTelemList::TypeLuaWindow)
        size.select(0);
}

void DisplayedTelemetryForm::swapItems(int first)
{
    ModelEdit edit(model_);
    const bool global = isGlobal();
    for (int m = 0; m < model_.flightModeCount; ++m) {
        FlightMode* mode = modeOf(model_, m);
        // Both items must exist: first = 3 needs a list of at least 5. Unlike storeRow(), lists of
        // another length take part in the global case as long as they are long enough.
        if (!mode || (!global && m != shownMode_) || mode->displayedItems.count() < first + 2)
            continue;
        std::swap(mode->displayedItems[uint16_t(first)], mode->displayedItems[uint16_t(first + 1)]);
        edit.markChanged();
    }
}

void DisplayedTelemetryForm::appendItem()
{
    int last = 0;
    {
        ModelEdit edit(model_);
        // A nonzero result means no item was added, so the form stays as it is.
        if (model_.addDisplayedItem(shownMode_, TimerTelemList::TypeEmpty, -1) != 0)
            return;
        edit.markChanged();
        // The count after the add is also the row number of the new item.
        last = modeOf(model_, shownMode_)->displayedItems.count();
    }
    rebuild(last);
    OptionSelector* selector = itemBoxes[last];
    // Leaving the popup without a choice keeps the new empty item in the list.
    if (!selector ||
        !value_box::runChoicePopup(FormTable::create(form_key::SelectOption, selector)))
        return;
    // Besides storing the choice, this refreshes the size box for the new item, and the count
    // tested below relies on that.
    storeRow(last);
    const TimerTelemList& chosen = items_[uint16_t(std::max<int>(selector->selected, 0))];
    Selectbox& size = *doubleBoxes[last];
    // The question is asked only where a normal or double size applies; for the terminal tile the
    // box selects a receiver box instead.
    if (isTerminalBox(chosen) || size.count == 0 || !askYesNo(TextId::UseDoubleSize))
        return;
    size.select(1);
    storeRow(last);
}

void DisplayedTelemetryForm::removeItem(int row)
{
    {
        ModelEdit edit(model_);
        model_.removeDisplayedItem(shownMode_, row - 1);
        edit.markChanged();
    }
    rebuild(row);
}

void DisplayedTelemetryForm::toggleGlobal()
{
    if (building_)
        return;
    // The button's state is taken as the wanted setting. Switching on takes two steps: the option
    // is set first, then the user is asked, and a "no" takes it back. The question comes between
    // two ModelEdit blocks so that the model isn't held while waiting.
    const bool on = globalBox->isChecked != 0;
    {
        ModelEdit edit(model_);
        if (model_.globalOption(Model::OptGlobalTelemetry) != on) {
            model_.setGlobalOption(Model::OptGlobalTelemetry, on);
            edit.markChanged();
        }
    }
    // Switching off leaves the modes' lists as they are; from then on they are edited one by one.
    if (!on) {
        globalBox->icon = &builtinIcon(BuiltinIcon::Single);
        return;
    }
    const bool apply = askYesNo(TextId::ApplyChanges);
    {
        ModelEdit edit(model_);
        edit.markChanged();
        if (apply) {
            const FlightMode* shown = modeOf(model_, shownMode_);
            for (int m = 0; shown && m < model_.flightModeCount; ++m) {
                // Replaces the other mode's whole list with the shown one, so its own items are
                // lost.
                if (m != shownMode_)
                    model_.flightModes[m].displayedItems = shown->displayedItems;
            }
        } else {
            model_.setGlobalOption(Model::OptGlobalTelemetry, false);
        }
    }
    // The button follows the answer, since a "no" has cleared the option again.
    globalBox->isChecked = apply;
    globalBox->icon = &builtinIcon(apply ? BuiltinIcon::Global : BuiltinIcon::Single);
}

void DisplayedTelemetryForm::updateSoftKeys()
{
    const int row = focusIndex;
    int activeCount = 0;
    {
        const ModelEdit read(model_);
        if (const FlightMode* active = modeOf(model_, model_.runtime.activeFlightMode))
            activeCount = active->displayedItems.count();
    }
    // With 3 items, down is offered on rows 1 and 2, up on rows 2 and 3. The heading, row 0,
    // offers neither, nor delete.
    showIconKey(softKeys[KeyDown], row >= 1 && row < activeCount);
    showIconKey(softKeys[KeyUp], row >= 2);
    showIconKey(softKeys[KeyAdd], activeCount < TimerTelemList::MaxItems);
    showIconKey(softKeys[KeyDelete], row >= 1);
}

bool DisplayedTelemetryForm::handleEvent(int event, int repeat)
{
    // The base form gets the event first; it may move the focus, which decides the soft keys.
    if (Form::handleEvent(event, repeat)) {
        updateSoftKeys();
        return true;
    }
    const int row = focusIndex;
    switch (event) {
    case KEY_1:
        // The limits are tested again here, because a disabled soft key doesn't stop the key
        // event.
        if (row >= 1 && row < shownCount()) {
            // On row 2 this swaps items 1 and 2 and then focuses row 3, so the focus stays with
            // the moved item.
            swapItems(row - 1);
            rebuild(row + 1);
        }
        break;
    case KEY_2:
        if (row >= 2) {
            // On row 3 this also swaps items 1 and 2, and the focus follows to row 2.
            swapItems(row - 2);
            rebuild(row - 1);
        }
        break;
    case KEY_3:
        appendItem();
        break;
    case KEY_4:
        if (row >= 1)
            removeItem(row);
        break;
    default:
        return closeOnOkOrEsc(event);
    }
    updateSoftKeys();
    return true;
}

bool DisplayedTelemetryForm::update(int)
{
    int active = 0;
    {
        const ModelEdit read(model_);
        active = model_.runtime.activeFlightMode;
    }
    // No redraw is needed while the flight mode stays the same.
    if (active == shownMode_)
        return false;
    shownMode_ = active;
    // Keeps the focus on the same row number, though the new mode may have another item there.
    rebuild(focusIndex);
    return true;
}

int DisplayedTelemetryForm::pageBreakRows(int* rows, int capacity) const
{
    TimerTelemList items[TimerTelemList::MaxItems];
    int count = 0;
    {
        const ModelEdit read(model_);
        if (const FlightMode* mode = modeOf(model_, shownMode_)) {
            count = mode->displayedItems.count();
            // The items are copied under the lock so that the page calculation can run after it is
            // released. The local array relies on no list being longer than MaxItems.
            std::copy_n(mode->displayedItems.begin(), count, items);
        }
    }
    bool breakAbove[TimerTelemList::MaxItems] = {};
    markPageBreaks(items, count, breakAbove);
    int found = 0;
    for (int i = 0; i < count && found < capacity; ++i) {
        if (breakAbove[i])
            rows[found++] = i + 1;
    }
    return found;
}

void DisplayedTelemetryForm::paintForm(Canvas& canvas)
{
    // The rows are painted first so that the lines lie on top of them.
    Form::paintForm(canvas);
    int rows[TimerTelemList::MaxItems];
    const int count = pageBreakRows(rows, TimerTelemList::MaxItems);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourEdit);
    for (int i = 0; i < count; ++i) {
        // The top edge of the row on screen. Subtracting the scroll position makes the line move
        // with its row: origin 40, padding 4, offset 100 and scroll 30 give 114.
        const int32_t y = origin.y + padding + childOffset(rows[i]) - scrollPos;
        canvas.drawHLine(origin.x + BreakMargin, origin.x + canvas.width() - BreakMargin, y);
    }
}
