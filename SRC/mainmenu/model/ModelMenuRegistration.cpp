#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"

namespace {

// The argument, when given, points to an 8-bit "opened from the menu" flag
// (the start-up passes 0); menus pass none.
Form* createSelectModel(void* argument)
{
    return new SelectModelForm(argument == nullptr || *static_cast<const uint8_t*>(argument) != 0);
}

Form* createControlsChanged(void*)
{
    return new ControlsChangedForm();
}

Form* createServoAssign(void*)
{
    return new ServoAssignForm(nullptr);
}

Form* createBasicProps(void*)
{
    return new BasicPropsForm(nullptr);
}

} // namespace

void registerModelMenuForms()
{
    FormTable::add(":selectModel", createSelectModel);
    FormTable::add(":servoAssign", createServoAssign);
    FormTable::add(":basicProps", createBasicProps);
    FormTable::add(":controlsChanged", createControlsChanged);
}
