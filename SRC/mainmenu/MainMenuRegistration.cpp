#include "mainmenu/MainMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/MainMenuForm.h"

namespace {

Form* createMainMenu(void*)
{
    return new MainMenuForm();
}

Form* createControlsPicture(void*)
{
    return new ControlsPictureForm();
}

} // namespace

void registerMainMenuForms()
{
    FormTable::add(":mainMenu", createMainMenu);
    FormTable::add(":controlsPicture", createControlsPicture);
}
