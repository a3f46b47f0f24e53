#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/SwashMixForm.h"

namespace {

// The argument is the model to edit (the new-model sequence passes the
// model it builds); null edits the running model.
Form* createSwashMix(void* model)
{
    return new SwashMixForm(static_cast<Model*>(model));
}

} // namespace

void registerFineTuningForms()
{
    FormTable::add(":swashMix", createSwashMix);
}
