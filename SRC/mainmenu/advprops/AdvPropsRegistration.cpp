#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/advprops/SwitchesForm.h"

namespace {

// The argument, when given, points to the int control index to select.
Form* createSwitchesForm(void* argument)
{
    return new SwitchesForm(argument ? *static_cast<const int*>(argument) : 0);
}

} // namespace

void registerAdvPropsForms()
{
    FormTable::add(":switches", createSwitchesForm);
}
