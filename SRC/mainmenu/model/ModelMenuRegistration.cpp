#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "mainmenu/model/ServoSetupForm.h"

namespace {

Form* createModelMenu(void*)
{
    return new ModelMenuForm();
}

Form* createSelectModel(void*)
{
    return new SelectModelForm(true);
}

Form* createNewModel(void*)
{
    return new NewModelForm();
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

Form* createServoSetup(void*)
{
    return new ServoSetupForm(nullptr);
}

} // namespace

void registerModelMenuForms()
{
    FormTable::add(":modelMenu", createModelMenu);
    FormTable::add(":selectModel", createSelectModel);
    FormTable::add(":newModel", createNewModel);
    FormTable::add(":servoAssign", createServoAssign);
    FormTable::add(":basicProps", createBasicProps);
    FormTable::add(":funcAssign", createFuncAssign);
    FormTable::add(":servoSetup", createServoSetup);
}
