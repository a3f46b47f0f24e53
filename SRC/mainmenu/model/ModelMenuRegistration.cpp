#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"

namespace {

Form* createModelMenu(void*)
{
    return new ModelMenuForm();
}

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

} // namespace

void registerModelMenuForms()
{
    FormTable::add(":modelMenu", createModelMenu);
    FormTable::add(":selectModel", createSelectModel);
    FormTable::add(":newModel", createNewModel);
    FormTable::add(":servoAssign", createServoAssign);
    FormTable::add(":basicProps", createBasicProps);
    FormTable::add(":funcAssign", createFuncAssign);
    FormTable::add(":controlsChanged", createControlsChanged);
}
