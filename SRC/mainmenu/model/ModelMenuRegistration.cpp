/*
 * Fills the form table with a creator function for each screen of the model menu, so that other
 * code opens a screen by its key and needs no knowledge of its class. Most entries use the newForm
 * template, with Model* named where the screen takes the model to edit. Three screens need their
 * arguments adapted and have a small creator of their own.
 */
#include "mainmenu/model/ModelMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsAssignForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelImageForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "mainmenu/model/ServoDetailForm.h"
#include "mainmenu/model/ServoSetupForm.h"

namespace {

std::unique_ptr<Form> createSelectModel(SelectModelCaller caller)
{
    // Only the Menu caller gives true, which makes SelectModelForm save the model and
    // configuration before its first list.
    return std::make_unique<SelectModelForm>(caller == SelectModelCaller::Menu);
}

std::unique_ptr<Form> createServoSetup()
{
    return std::make_unique<ServoSetupForm>(nullptr);
}

std::unique_ptr<Form> createServoDetail(ServoSetupForm* owner)
{
    // ServoDetailForm takes its owner by reference, so a null owner yields no form.
    if (!owner)
        return nullptr;
    return std::make_unique<ServoDetailForm>(*owner);
}

} // namespace

void registerModelMenuForms()
{
    FormTable::add(form_key::ModelMenu, newForm<ModelMenuForm>);
    FormTable::add(form_key::SelectModel, createSelectModel);
    FormTable::add(form_key::NewModel, newForm<NewModelForm>);
    FormTable::add(form_key::ServoAssign, newForm<ServoAssignForm, Model*>);
    FormTable::add(form_key::BasicProps, newForm<BasicPropsForm, Model*>);
    FormTable::add(form_key::FuncAssign, newForm<FuncAssignForm>);
    FormTable::add(form_key::ControlsChanged, newForm<ControlsChangedForm>);
    FormTable::add(form_key::ControlsAssign, newForm<ControlsAssignForm, Model*>);
    FormTable::add(form_key::ServoSetup, createServoSetup);
    FormTable::add(form_key::ServoDetail, createServoDetail);
    FormTable::add(form_key::ModelImage, newForm<ModelImageForm, Model*>);
}
