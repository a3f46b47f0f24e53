#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/SwashMixForm.h"

namespace {

// The new-model sequence passes the model it builds.
Form* createSwashMix(EditedModel model)
{
    return new SwashMixForm(model);
}

} // namespace

void registerFineTuningForms()
{
    FormTable::add(form_key::SwashMix, createSwashMix);
}
