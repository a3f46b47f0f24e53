/*
 * Shows a select box's options as a popup list, one row each, with the current choice in bold and
 * focused. Confirming writes the focused row back to the box and closes the form; cancelling
 * closes it without a change.
 */
#include "lua/LuaSelectForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/OptionPopup.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "lua/LuaSelectbox.h"

namespace {

constexpr int NormalRole = 0;
constexpr int BoldRole = 1;

} // namespace

LuaSelectForm::LuaSelectForm(LuaSelectbox* box) : box_(box)
{
    option_popup::dress(*this, true);
    // One walk counts the options, then each is read by its key.
    const int count = box_->optionCount();
    String text;
    for (int index = 1; index <= count && box_->optionAt(index, text); ++index) {
        auto* row = new Row;
        const int role = index == box_->selected ? BoldRole : NormalRole;
        row->addChild(new Lbel(text.c_str(), 0, option_popup::LabelPadding, fontForRole(role)));
        // A row that is not taken still belongs to this code; it is deleted and the list ends
        // there.
        if (addChild(row) != 0) {
            delete row;
            break;
        }
    }
    // Options count from 1 and rows from 0: selected 3 is childAt(2). Without a focusable row
    // there, the first one is tried.
    FormComponent* row = childAt(box_->selected - 1);
    if (!row || !row->focus()) {
        if (FormComponent* first = childAt(0))
            first->focus();
    }
}

bool LuaSelectForm::handleEvent(int event, int repeat)
{
    Form::handleEvent(event, repeat);
    switch (event) {
    case KEY_5:
    case KEY_ENTER:
        // Confirming the option already selected leaves the box and the result untouched.
        if (focusIndex >= 0 && focusIndex + 1 != box_->selected) {
            box_->setIndex(focusIndex + 1);
            changed_ = 1;
        }
        closeForm();
        return true;
    case KEY_1:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

int32_t LuaSelectForm::updatePeriod()
{
    return 0;
}

int64_t LuaSelectForm::result()
{
    return changed_;
}
