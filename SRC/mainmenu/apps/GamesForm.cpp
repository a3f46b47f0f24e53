/*
 * Builds the menu from a constant table, one link per game in table order, and then adds the
 * entries registered for its menu group. Esc closes it only when the base form has not used the
 * key.
 */
#include "mainmenu/apps/GamesForm.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/widgets/Link.h"
#include "platform/Locale.h"

namespace {

// With the key as a template argument, each instance is a plain function without parameters that
// fits the table's factory field.
template <const FormKey<void>& Key> std::unique_ptr<Form> openGame()
{
    return FormTable::create(Key);
}

struct GameEntry
{
    const char* label;
    FormFactory factory;
};

constexpr GameEntry GameEntries[] = {
    {"Snake", openGame<form_key::Snake>},
    {"Tetris", openGame<form_key::FallingBlocks>},
    {"Gomoku", openGame<form_key::Gomoku>},
    {"Chess", openGame<form_key::Chess>},
};

} // namespace

GamesForm::GamesForm()
{
    setButtonBarHidden(true);
    setTitle(&appLocale().text(TextId::Games));
    for (const GameEntry& entry : GameEntries)
        addChild(new Link(entry.label, entry.factory, static_cast<const ImageData*>(nullptr)));
    addAppMenuEntries(this, AppMenuGroup);
}

bool GamesForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_ESC) {
        screenManager().closeForm();
        return true;
    }
    return false;
}
