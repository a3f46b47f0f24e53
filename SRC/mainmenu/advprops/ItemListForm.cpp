/*
 * Shows a list of model items whose texts and live values come from the derived class through
 * describe() and liveValue(). Row i, item i and entry i of labels, texts and values belong
 * together, so the form must not get other children. buildRows() creates the rows once, update()
 * refreshes the values, and closing an editor refills just the row it was opened from.
 */
#include "mainmenu/advprops/ItemListForm.h"

#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr int16_t ShortLabelColumn = 48;

} // namespace

ItemListForm::ItemListForm(TextId title, uint8_t help, FormKey<ListItemIndex> editor,
                           RowStyle style)
    : model_(&appConfig().model), editor_(editor), style_(style)
{
    Locale& locale = appLocale();
    softKeys[3].setText(SoftKey::TextKey, &locale.text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    setTitle(&locale.text(title));
    helpPage = help;
    useBoxPanel(*this);
}

// This cannot move into the base constructor: while that runs, describe() is still pure virtual
// and does not reach the derived class.
void ItemListForm::buildRows()
{
    for (int i = 0; i < MaxRows; ++i) {
        String shortLabel, name, text;
        {
            const ModelEdit read(*model_);
            // A false result ends the list; otherwise MaxRows does, as the arrays hold no more
            // entries.
            if (!describe(*model_, i, shortLabel, name, text))
                break;
        }
        Row* row = new Row();
        row->addChild(label(shortLabel.c_str(), 1, 0, style_.shortLabelMargin), ShortLabelColumn);
        labels[i] = label(name.c_str(), style_.labelRole, 0, style_.labelMargin);
        row->addChild(labels[i], style_.labelColumn);
        texts[i] = label(text.c_str(), 0, 0, style_.textMargin);
        texts[i]->setCentered(true);
        row->addChild(texts[i], -1);
        values[i].addTo(*row, 1, false);
        values[i].modelPercent = style_.modelPercent;
        row->addChild(label(">>", 0, 1, style_.endMargin), -1);
        addChild(row);
    }
    update(0);
}

void ItemListForm::refreshRow(int index)
{
    String shortLabel;
    {
        const ModelEdit read(*model_);
        // The texts are written straight into the labels on screen; the short label is fetched but
        // not shown again.
        describe(*model_, index, shortLabel, labels[index]->text, texts[index]->text);
    }
    // Hidden first, because update() shows only enabled items: one switched off in the editor
    // would otherwise keep its last value on screen.
    values[index].hide();
}

bool ItemListForm::update(int)
{
    const ModelEdit read(*model_);
    for (int i = 0; i < childCount(); ++i) {
        int16_t value = 0;
        bool proportional = false;
        if (liveValue(*model_, i, value, proportional))
            values[i].show(value, proportional, false);
    }
    return true;
}

bool ItemListForm::handleEvent(int event, int repeat)
{
    if ((event == KEY_4 || event == KEY_ENTER) && focusIndex >= 0 && focusIndex < childCount()) {
        const int index = focusIndex;
        screenManager().pushForm(FormTable::create(editor_, index), true);
        refreshRow(index);
        update(0);
        return true;
    }
    if (event == KEY_5 || event == KEY_ESC) {
        closeForm();
        return true;
    }
    return Form::handleEvent(event, repeat);
}
