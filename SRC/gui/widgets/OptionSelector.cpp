/*
 * Replaces the Selectbox's Enter handling with a popup form created for this selector; a changed
 * choice is announced through notify(), and Enter is consumed either way.
 */
#include "gui/widgets/OptionSelector.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/ValueBox.h"
#include "model/record/DisplayedTelemetry.h"

// nameList must not be null: the base class gets its storage and count here.
OptionSelector::OptionSelector(const Vector<TimerTelemList>* sourceList,
                               const Vector<String*>* nameList, int32_t fontId, bool rightAlign)
    : Selectbox(nameList->begin(), nameList->count(), fontId, rightAlign), sources(sourceList),
      names(nameList)
{
    opensList = 1;
}

bool OptionSelector::handleEvent(int event, int repeat)
{
    if (event != KEY_ENTER)
        return Selectbox::handleEvent(event, repeat);
    if (value_box::runChoicePopup(FormTable::create(form_key::SelectOption, this)))
        notify();
    return true;
}
