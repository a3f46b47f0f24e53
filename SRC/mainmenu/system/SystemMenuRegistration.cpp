#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/BootForm.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"
#include "mainmenu/system/ModelLockForm.h"
#include "mainmenu/system/PowerOffForm.h"

namespace {

static_assert(uint8_t(ModelLockMode::Other) == ModelLockForm::ModeOther &&
              uint8_t(ModelLockMode::MainMenu) == ModelLockForm::ModeMainMenu);

Form* createBootForm()
{
    return new BootForm();
}

Form* createPowerOffForm(PowerOffRequest request)
{
    return new PowerOffForm(request.delayMs, request.externalPower);
}

Form* createConfigForm()
{
    return new ConfigForm();
}

Form* createInputsForm()
{
    return new InputsForm();
}

Form* createInputsPage2Form()
{
    return new InputsPage2Form();
}

Form* createModelLock(ModelLockMode mode)
{
    return new ModelLockForm(uint8_t(mode));
}

Form* createChannelMonitor()
{
    return new ChannelMonitorForm();
}

} // namespace

void registerSystemMenuForms()
{
    FormTable::add(form_key::Boot, createBootForm);
    FormTable::add(form_key::PowerOff, createPowerOffForm);
    FormTable::add(form_key::Config, createConfigForm);
    FormTable::add(form_key::Inputs, createInputsForm);
    FormTable::add(form_key::InputsPage2, createInputsPage2Form);
    FormTable::add(form_key::ModelLock, createModelLock);
    FormTable::add(form_key::RxOutput, createChannelMonitor);
}
