#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/advprops/SwitchesForm.h"

namespace {

Form* createSwitchesForm(ControlIndex selected)
{
    return new SwitchesForm(selected);
}

} // namespace

void registerAdvPropsForms()
{
    FormTable::add(form_key::Switches, createSwitchesForm);
}
