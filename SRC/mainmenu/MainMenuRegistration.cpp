#include "mainmenu/MainMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/MainMenuForm.h"

namespace {

Form* createHeaderBar()
{
    return new HeaderBarForm();
}

Form* createHomeScreen()
{
    return new HomeScreenForm();
}

Form* createMainMenu()
{
    return new MainMenuForm();
}

Form* createControlsPicture()
{
    return new ControlsPictureForm();
}

} // namespace

void registerMainMenuForms()
{
    FormTable::add(form_key::HeaderBar, createHeaderBar);
    FormTable::add(form_key::HomeScreen, createHomeScreen);
    FormTable::add(form_key::MainMenu, createMainMenu);
    FormTable::add(form_key::ControlsPicture, createControlsPicture);
}
