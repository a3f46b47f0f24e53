/*
 * Runs a list screen whose rows mirror a model list: a key press changes the model inside a
 * ModelEdit scope, then the row widgets are dropped and built again from the model. The heading is
 * child 0 and the frame of rows child 1, an order that the height and focus code relies on.
 * addHeadingAndRows has to run before painting, focusing or rebuilding, because rows is null until
 * then.
 */
#include "gui/widgets/EntryListForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Row.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

#include <algorithm>

void HeadedListForm::paintForm(Canvas& canvas)
{
    rows->height = int16_t(std::max(canvas.height() - childAt(0)->layoutHeight(), int32_t{0}));
    Form::paintForm(canvas);
}

int HeadedListForm::focusedRow()
{
    // The frame keeps its own focusIndex, so it counts only while the form's focus is on child 1
    // and the index still names an existing row.
    if (focusIndex != 1 || rows->focusIndex < 0 || rows->focusIndex >= rows->childCount())
        return -1;
    return rows->focusIndex;
}

void HeadedListForm::addHeadingAndRows(Row* heading)
{
    heading->flags &= uint8_t(~FlagEnabled);
    addChild(heading);
    rows = new Frame(-1, 5, 1, 0);
    addChild(rows);
    scrollFrame = rows;
}

void HeadedListForm::focusRow(int index)
{
    if (rows->childCount() == 0)
        return;
    focusChild(true, 1);
    // With five rows, deleting index 4 leaves four, so the search starts at min(4, 3) = 3 and the
    // new last row gets the focus.
    for (int row = std::min(index, int(rows->childCount()) - 1); row >= 0; --row)
        if (rows->focusChild(true, row))
            return;
}

EntryListForm::EntryListForm(Model& model, int maxEntries) : model_(&model), maxEntries_(maxEntries)
{
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

void EntryListForm::rebuild()
{
    building_ = true;
    // Read before the rows are cleared, since the index is lost with them; no focused row counts
    // as row 0.
    const int remembered = std::max(focusedRow(), 0);
    rows->clear();
    clearRows();
    {
        const ModelEdit read(*model_);
        addRows();
    }
    focusRow(remembered);
    building_ = false;
}

void EntryListForm::refreshSoftKeys()
{
    int count;
    {
        const ModelEdit read(*model_);
        count = entryCount();
    }
    softKeys[2].kind = count >= maxEntries_ ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[3].kind = focusedRow() >= 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool EntryListForm::update(int)
{
    refreshSoftKeys();
    return false;
}

void EntryListForm::addEntry()
{
    int added;
    {
        // The scope ends before rebuild() opens a ModelEdit of its own. A full list leaves the
        // edit unmarked and the rows untouched.
        ModelEdit edit(*model_);
        added = appendEntry();
        if (added == 0)
            edit.markChanged();
    }
    if (added != 0)
        return;
    rebuild();
    // Overrides the index that rebuild() restored, so the new last row is focused.
    rows->focusChild(true, rows->childCount() - 1);
}

void EntryListForm::deleteEntry(int index)
{
    {
        ModelEdit edit(*model_);
        removeEntry(index);
        edit.markChanged();
    }
    rebuild();
}

bool EntryListForm::handleEvent(int event, int repeat)
{
    // The base form is asked first. KEY_4 without a focused row deletes nothing but still counts
    // as handled.
    if (!Form::handleEvent(event, repeat)) {
        if (closeOnOkOrEsc(event))
            return true;
        if (event == KEY_3)
            addEntry();
        else if (event == KEY_4 && focusedRow() >= 0)
            deleteEntry(focusedRow());
        else if (event != KEY_4)
            return false;
    }
    refreshSoftKeys();
    return true;
}
