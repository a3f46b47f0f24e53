/*
 * Fills the form with one row per item of a borrowed Selectbox and, on confirm, hands the focused
 * row's index straight to the box, which works because rows are added in item order and nothing
 * else is added.
 */
#include "gui/dialogs/OptionListDialog.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/OptionPopup.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"

OptionListDialog::OptionListDialog(Selectbox* box) : target(box)
{
    option_popup::dress(*this, true);
    for (int i = 0; i < target->count; ++i) {
        auto* row = new Row;
        const int role = i == target->selected ? 1 : 0;
        row->addChild(
            new Lbel(target->itemText(i), 0, option_popup::LabelPadding, fontForRole(role)));
        addChild(row);
    }
    // The check allows for a selection that matches no row, as with an empty box; nothing is
    // focused here then.
    if (FormComponent* row = childAt(target->selected))
        row->focus();
}

bool OptionListDialog::handleEvent(int event, int repeat)
{
    // The return value is dropped, so the switch below sees each key even if the base form has
    // used it.
    Form::handleEvent(event, repeat);
    switch (event) {
    case KEY_ESC:
    case KEY_1:
        closeForm();
        return true;
    case KEY_ENTER:
    case KEY_5: {
        const int row = focusIndex;
        if (row != target->selected) {
            choiceResult = 1;
            target->select(row);
        }
        closeForm();
        return true;
    }
    default:
        return false;
    }
}

int64_t OptionListDialog::result()
{
    return choiceResult;
}
