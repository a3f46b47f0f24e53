#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"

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

} // namespace

void registerSystemMenuForms()
{
    FormTable::add(":config", createConfigForm);
    FormTable::add(":inputs", createInputsForm);
    FormTable::add(":inputsPage2", createInputsPage2Form);
}
