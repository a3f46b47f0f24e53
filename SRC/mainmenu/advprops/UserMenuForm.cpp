/*
 * Edits model_.userMenu, a list of menu-item ids, through form rows built from it, with row i
 * showing entry i, so the focused row number is also the entry index. The constructor collects the
 * choices into two parallel arrays: selectors work with choice indexes, the model with ids, and
 * choiceOf and choiceIds_ translate between them. The key actions change the list inside a
 * ModelEdit, mark it changed and then rebuild the rows. A new choice in a selector goes through
 * storeSelection and needs no rebuild.
 */
#include "mainmenu/advprops/UserMenuForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <utility>

namespace {

// Indexes into softKeys, in the order of KEY_1 to KEY_5 in handleEvent.
enum Key : int
{
    KeyDown = 0,
    KeyUp = 1,
    KeyAdd = 2,
    KeyDelete = 3,
    KeyAll = 4,
};
constexpr int16_t NumberWidth = 40;
constexpr uint8_t NumberPadding = 5;
constexpr int NumberChars = 2;

} // namespace

UserMenuForm::UserMenuForm() : model_(appConfig().model)
{
    setTitle(&appLocale().text(TextId::UserMenuSetup));
    // Ids for which menuItem gives null are skipped, so a choice index can differ from the id.
    // Text and id must be written at the same index to stay paired.
    for (int id = EmptyMenuItemId; id < MenuItemIdCount; ++id) {
        if (const MenuItem* item = menuItem(id)) {
            choiceTexts_[choiceCount_] = &appLocale().text(item->title);
            choiceIds_[choiceCount_] = uint8_t(id);
            ++choiceCount_;
        }
    }
    softKeys[KeyDown].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[KeyUp].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    softKeys[KeyAdd].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[KeyDelete].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[KeyAll].setText(SoftKey::TextKey, &appLocale().text(TextId::All));
    // Comes last because the selectors take choiceTexts_ and choiceCount_ as they stand, and the
    // closing updateSoftKeys sets the kinds of the keys prepared above.
    rebuild(0);
}

int UserMenuForm::choiceOf(uint8_t id) const
{
    for (int i = 0; i < choiceCount_; ++i) {
        if (choiceIds_[i] == id)
            return i;
    }
    return -1;
}

Selectbox* UserMenuForm::selector(int row)
{
    // Relies on the order used in rebuild: child 0 is the number, child 1 the selector.
    auto* line = static_cast<Row*>(childAt(row));
    return line ? static_cast<Selectbox*>(line->childAt(1)) : nullptr;
}

int UserMenuForm::entryCount() const
{
    const ModelEdit read(model_);
    return model_.userMenu.count();
}

void UserMenuForm::rebuild(int focusRow)
{
    // Keeps the selectors' handlers from storing anything while rows are replaced, filled and
    // focused.
    rebuilding_ = true;
    clear();
    {
        const ModelEdit read(model_);
        for (int i = 0; i < model_.userMenu.count(); ++i) {
            Row* row = new Row();
            String number;
            number.appendFixed(i + 1, 0, NumberChars);
            auto* label = new Lbel(number.c_str(), 1, NumberPadding, fontForRole(0));
            row->addChild(label, NumberWidth);
            auto* box = new Selectbox(choiceTexts_, choiceCount_, fontForRole(0), false);
            box->flags |= FlagStretch;
            box->select(choiceOf(model_.userMenu[i]));
            // The row comes from focusIndex at the time of the call, so the choice is stored for
            // the focused entry.
            box->notifyHandler = [this, box] {
                if (!rebuilding_ && focusIndex >= 0)
                    storeSelection(focusIndex, box->selected);
            };
            row->addChild(box, -1);
            addChild(row);
        }
    }
    // Limits the focus to the last row, then tries upwards until a row accepts it. After the last
    // of 5 entries is removed, focusRow is 4 and childCount() 4, so the search starts at row 3.
    // With an empty list it starts at -1 and does nothing.
    for (int row = std::min(focusRow, childCount() - 1); row >= 0; --row) {
        if (childAt(row)->focus())
            break;
    }
    rebuilding_ = false;
    updateSoftKeys();
}

void UserMenuForm::storeSelection(int row, int choice)
{
    // A selector without a valid choice leaves the stored id as it is.
    if (choice < 0 || choice >= choiceCount_)
        return;
    ModelEdit edit(model_);
    Vector<uint8_t>& list = model_.userMenu;
    // Pads a list that is too short with empty entries: with 2 entries and row 3 it appends two. A
    // nonzero result of append ends the loop, hence the range check below.
    while (list.count() <= row && list.append(EmptyMenuItemId) == 0) {
    }
    if (row < list.count()) {
        list[uint16_t(row)] = choiceIds_[choice];
        edit.markChanged();
    }
}

// Swaps two entries and lets the focus follow the moved one. Both indexes must be valid;
// handleEvent checks them before calling.
void UserMenuForm::moveEntry(int from, int to)
{
    {
        ModelEdit edit(model_);
        std::swap(model_.userMenu[uint16_t(from)], model_.userMenu[uint16_t(to)]);
        edit.markChanged();
    }
    rebuild(to);
}

void UserMenuForm::appendEntry()
{
    int last = 0;
    {
        ModelEdit edit(model_);
        // When the list is full or append fails, the rows and the focus stay untouched.
        if (model_.userMenu.count() >= Model::UserMenuEntries ||
            model_.userMenu.append(EmptyMenuItemId) != 0)
            return;
        edit.markChanged();
        last = model_.userMenu.count() - 1;
    }
    rebuild(last);
}

// The following entry moves up into the same row and gets the focus; after removing the last
// entry, rebuild picks the one before it.
void UserMenuForm::removeEntry(int row)
{
    {
        ModelEdit edit(model_);
        model_.userMenu.removeAt(uint16_t(row));
        edit.markChanged();
    }
    rebuild(row);
}

void UserMenuForm::fillWithEveryItem()
{
    {
        ModelEdit edit(model_);
        model_.userMenu.clear();
        for (int i = 0; i < choiceCount_; ++i) {
            // The empty choice is offered in the selectors but is no item of its own, so it is
            // left out here.
            if (choiceIds_[i] != EmptyMenuItemId)
                model_.userMenu.append(choiceIds_[i]);
        }
        edit.markChanged();
    }
    rebuild(focusIndex);
}

// Applies the same limits as handleEvent. With 5 entries, row 4 disables Down (4 < 4 is false) and
// row 0 disables Up.
void UserMenuForm::updateSoftKeys()
{
    const int count = entryCount();
    const int row = focusedRow();
    const auto style = [this](Key key, bool active) {
        softKeys[key].kind = active ? SoftKey::IconKey : SoftKey::IconDisabled;
    };
    style(KeyDown, row >= 0 && row < count - 1);
    style(KeyUp, row > 0);
    style(KeyDelete, row >= 0);
    style(KeyAdd, count < Model::UserMenuEntries);
}

bool UserMenuForm::handleEvent(int event, int repeat)
{
    // The base form and its widgets get the event first; it may have moved the focus, so the key
    // styles are refreshed.
    if (Form::handleEvent(event, repeat)) {
        updateSoftKeys();
        return true;
    }
    const int row = focusedRow();
    const int count = entryCount();
    switch (event) {
    case KEY_1:
        if (row >= 0 && row < count - 1)
            moveEntry(row, row + 1);
        break;
    case KEY_2:
        if (row > 0)
            moveEntry(row, row - 1);
        break;
    case KEY_3:
        appendEntry();
        break;
    case KEY_4:
        if (row >= 0)
            removeEntry(row);
        break;
    case KEY_5:
        fillWithEveryItem();
        break;
    case KEY_ESC:
        closeForm();
        return true;
    // Up and Down that the base form did not use still count as handled.
    case KEY_UP:
    case KEY_DOWN:
        break;
    default:
        return false;
    }
    updateSoftKeys();
    return true;
}

bool UserMenuForm::update(int)
{
    updateSoftKeys();
    return true;
}
