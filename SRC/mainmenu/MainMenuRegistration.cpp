/*
 * Registers four forms by pairing each form key with a factory function, so a form object is
 * created only when the table calls its factory.
 */
#include "mainmenu/MainMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/MainMenuForm.h"

void registerMainMenuForms()
{
    FormTable::add(form_key::HeaderBar, newForm<HeaderBarForm>);
    FormTable::add(form_key::HomeScreen, newForm<HomeScreenForm>);
    FormTable::add(form_key::MainMenu, newForm<MainMenuForm>);
    FormTable::add(form_key::ControlsPicture, newForm<ControlsPictureForm>);
}
