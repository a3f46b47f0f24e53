#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"

namespace {

Form* createInputsForm(void*)
{
    return new InputsForm();
}

Form* createInputsPage2Form(void*)
{
    return new InputsPage2Form();
}

Form* createChannelMonitor(void*)
{
    return new ChannelMonitorForm();
}

} // namespace

void registerSystemMenuForms()
{
    FormTable::add(":inputs", createInputsForm);
    FormTable::add(":inputsPage2", createInputsPage2Form);
    FormTable::add(":rxOutput", createChannelMonitor);
}
