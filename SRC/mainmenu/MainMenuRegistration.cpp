#include "mainmenu/MainMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/ControlsPictureForm.h"

namespace {

Form* createControlsPicture(void*)
{
    return new ControlsPictureForm();
}

} // namespace

void registerMainMenuForms()
{
    FormTable::add(":controlsPicture", createControlsPicture);
}
