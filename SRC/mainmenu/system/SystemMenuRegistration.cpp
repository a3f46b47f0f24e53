#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"
#include "mainmenu/system/ModelLockForm.h"

namespace {

Form* createConfigForm(void*)
{
    return new ConfigForm();
}

Form* createInputsForm(void*)
{
    return new InputsForm();
}

Form* createInputsPage2Form(void*)
{
    return new InputsPage2Form();
}

// The argument points to the pad's 8-bit mode; none means another screen.
Form* createModelLock(void* argument)
{
    const uint8_t mode =
        argument ? *static_cast<const uint8_t*>(argument) : ModelLockForm::ModeOther;
    return new ModelLockForm(mode);
}

Form* createChannelMonitor(void*)
{
    return new ChannelMonitorForm();
}

} // namespace

void registerSystemMenuForms()
{
    FormTable::add(":config", createConfigForm);
    FormTable::add(":inputs", createInputsForm);
    FormTable::add(":inputsPage2", createInputsPage2Form);
    FormTable::add(":modelLock", createModelLock);
    FormTable::add(":rxOutput", createChannelMonitor);
}
