#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/SwashMixForm.h"

void registerFineTuningForms()
{
    FormTable::add(form_key::SwashMix, newForm<SwashMixForm>);
}
