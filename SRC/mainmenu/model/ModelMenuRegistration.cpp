#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "mainmenu/model/ServoSetupForm.h"

namespace {

Form* createModelMenu()
{
    return new ModelMenuForm();
}

Form* createSelectModel(SelectModelCaller caller)
{
    return new SelectModelForm(caller == SelectModelCaller::Menu);
}

Form* createControlsChanged()
{
    return new ControlsChangedForm();
}

Form* createNewModel()
{
    return new NewModelForm();
}

Form* createServoAssign()
{
    return new ServoAssignForm(nullptr);
}

Form* createFuncAssign(EditedModel model)
{
    return new FuncAssignForm(model);
}

Form* createBasicProps()
{
    return new BasicPropsForm(nullptr);
}

Form* createServoSetup()
{
    return new ServoSetupForm(nullptr);
}

} // namespace

void registerModelMenuForms()
{
    FormTable::add(form_key::ModelMenu, createModelMenu);
    FormTable::add(form_key::SelectModel, createSelectModel);
    FormTable::add(form_key::NewModel, createNewModel);
    FormTable::add(form_key::ServoAssign, createServoAssign);
    FormTable::add(form_key::BasicProps, createBasicProps);
    FormTable::add(form_key::FuncAssign, createFuncAssign);
    FormTable::add(form_key::ControlsChanged, createControlsChanged);
    FormTable::add(form_key::ServoSetup, createServoSetup);
}
