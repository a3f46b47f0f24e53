#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/FuncAssignForm.h"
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

// The argument is the model to edit; null edits the running model.
Form* createFuncAssign(void* model)
{
    return new FuncAssignForm(static_cast<Model*>(model));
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
    FormTable::add(":funcAssign", createFuncAssign);
}
