#pragma once

#include "gui/Form.h"
#include "platform/TextId.h"

class Frame;
class Link;
struct MenuItem;

// The shape every menu page of the main menu's groups shares: a title, no
// soft-key bar, one scrolling list of `Link` entries on the rounded panel,
// the focused entry remembered in menu position 1, and Esc closing the page.
//
// A page adds its entries in its constructor (`addEntry`, then
// `addAppEntries` for the entries running Lua applications registered for
// the group) and ends with `focusRememberedEntry`. Firmware thread only.
class MenuPageForm : public Form
{
public:
    explicit MenuPageForm(TextId title);

    // The base handling first (focus moves, Enter on a Link); Esc closes.
    bool handleEvent(int event, int repeat) override;

    // The list takes the page's height, so it scrolls the focused entry
    // into view.
    void paintForm(Canvas& canvas) override;

    Frame* list() const { return list_; }

protected:
    // Appends the menu-item table's row as a Link (its title, factory and
    // icon) and returns it, or null when the list is full.
    Link* addEntry(const MenuItem& item);
    // Appends the Lua applications' entries registered for `menuId`.
    void addAppEntries(int menuId);
    // Focuses the entry remembered in menu position 1; with nothing
    // remembered, sets the position to 0 and leaves the list's own focus. A
    // remembered index past the entries focuses nothing.
    void focusRememberedEntry();

private:
    // Notify handler of the list: remembers the focused entry.
    void rememberFocus() const;

    Frame* list_;
};
