#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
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
}
