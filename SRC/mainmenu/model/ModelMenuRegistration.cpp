#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"

namespace {

Form* createSelectModel(void*)
{
    return new SelectModelForm(true);
}

Form* createServoAssign(void*)
{
    return new ServoAssignForm(nullptr);
}

} // namespace

void registerModelMenuForms()
{
    FormTable::add(":selectModel", createSelectModel);
    FormTable::add(":servoAssign", createServoAssign);
}
