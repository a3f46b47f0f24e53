#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsAssignForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "mainmenu/model/ServoSetupForm.h"

namespace {

Form* createSelectModel(SelectModelCaller caller)
{
    return new SelectModelForm(caller == SelectModelCaller::Menu);
}

Form* createServoAssign()
{
    return new ServoAssignForm(nullptr);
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
    FormTable::add(form_key::ModelMenu, newForm<ModelMenuForm>);
    FormTable::add(form_key::SelectModel, createSelectModel);
    FormTable::add(form_key::NewModel, newForm<NewModelForm>);
    FormTable::add(form_key::ServoAssign, createServoAssign);
    FormTable::add(form_key::BasicProps, createBasicProps);
    FormTable::add(form_key::FuncAssign, newForm<FuncAssignForm>);
    FormTable::add(form_key::ControlsChanged, newForm<ControlsChangedForm>);
    FormTable::add(form_key::ControlsAssign, newForm<ControlsAssignForm, Model*>);
    FormTable::add(form_key::ServoSetup, createServoSetup);
}
