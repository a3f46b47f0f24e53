#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/SwashMixForm.h"

namespace {

Form* createSwashMix(void*)
{
    return new SwashMixForm(nullptr);
}

} // namespace

void registerFineTuningForms()
{
    FormTable::add(":swashMix", createSwashMix);
}
