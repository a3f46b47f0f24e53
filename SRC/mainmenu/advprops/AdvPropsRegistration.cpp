#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/advprops/SwitchesForm.h"

void registerAdvPropsForms()
{
    FormTable::add(form_key::Switches, newForm<SwitchesForm>);
}
