/*
 * Builds a menu page around one scrolling list. The constructor creates the list, derived pages
 * append links to it, and restoring the focus comes last because it looks up the stored index
 * among the children already added. From then on the list's notify handler writes the focus index
 * back to the same stored position.
 */
#include "mainmenu/MenuPageForm.h"

#include "graphics/Canvas.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/SystemServices.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MenuTables.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr uint8_t ListPadding = 5;

} // namespace

MenuPageForm::MenuPageForm(TextId title)
{
    setButtonBarHidden(true);
    setTitle(&appLocale().text(title));

    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyHandler = [this] { rememberFocus(); };
    addChild(list_);
    scrollFrame = list_;

    scrollToFocus = 0;
    padding = 0;
    boxStyle = BoxRoundRect | BackgroundIsTheme;
    backgroundColor = ColourBox;
}

void MenuPageForm::paintForm(Canvas& canvas)
{
    // Set before the base class paints, so the list already has its new height; a negative canvas
    // height becomes 0.
    list_->height = int16_t(std::max(canvas.height(), int32_t{0}));
    Form::paintForm(canvas);
}

bool MenuPageForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    if (event == KEY_ESC) {
        closeForm();
        return true;
    }
    return false;
}

Link* MenuPageForm::addEntry(const MenuItem& item)
{
    Link* link = new Link(appLocale().text(item.title), item.factory, item.icon);
    // A nonzero result means the list did not take the link, so it is still ours to delete.
    if (list_->addChild(link) != 0) {
        delete link;
        return nullptr;
    }
    return link;
}

void MenuPageForm::addAppEntries(int menuId)
{
    addAppMenuEntries(list_, menuId);
}

void MenuPageForm::focusRememberedEntry()
{
    const uint8_t remembered = menuPosition(MenuPositionEntry);
    if (remembered == MenuPositionNone) {
        setMenuPosition(MenuPositionEntry, 0);
    } else if (FormComponent* entry = list_->childAt(remembered)) {
        entry->focus();
    }
}

void MenuPageForm::rememberFocus() const
{
    const int16_t index = list_->focusIndex;
    // A negative index is not stored, so the earlier position survives.
    if (index >= 0) {
        setMenuPosition(MenuPositionEntry, static_cast<uint8_t>(index));
    }
}
