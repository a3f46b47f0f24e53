#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/FreeMixForm.h"
#include "mainmenu/finetun/FuncCurveForm.h"
#include "mainmenu/finetun/SwashMixForm.h"

void registerFineTuningForms()
{
    FormTable::add(form_key::SwashMix, newForm<SwashMixForm>);
    FormTable::add(form_key::FuncCurve, newForm<FuncCurveForm>);
    FormTable::add(form_key::Mixer, newForm<FreeMixForm>);
}
