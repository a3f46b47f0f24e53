#pragma once

#include "gui/Form.h"
#include "mainmenu/MenuTables.h"
#include "platform/String.h"

#include <cstdint>

class Model;
class Selectbox;

// The User Menu Setup screen: the running model's user menu, one row per
// entry (its position and a choice of "..." or any main-menu item). F1 moves
// the focused entry down, F2 up, F3 appends a "..." entry (up to 57), F4
// removes the focused entry, F5 replaces the list by every item in table
// order; Esc closes. Every change is stored in the model at once and marks
// it changed.
class UserMenuForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;

    UserMenuForm();

    bool handleEvent(int event, int repeat) override;
    // Keeps the soft keys' styles current; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // The entry row whose selector is focused, or -1.
    int focusedRow() const { return focusIndex; }
    Selectbox* selector(int row);
    // Choice index of a menu-item id (-1 when not offered), and back.
    int choiceOf(uint8_t id) const;
    uint8_t idOf(int choice) const { return choiceIds_[choice]; }
    int choiceCount() const { return choiceCount_; }

private:
    void rebuild(int focusRow);
    void storeSelection(int row, int choice);
    void moveEntry(int from, int to);
    void appendEntry();
    void removeEntry(int row);
    void fillWithEveryItem();
    void updateSoftKeys();
    int entryCount() const;

    Model& model_;
    const String* choiceTexts_[MenuItemIdCount] = {};
    uint8_t choiceIds_[MenuItemIdCount] = {};
    int choiceCount_ = 0;
    bool rebuilding_ = false;
};
