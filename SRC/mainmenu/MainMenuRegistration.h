#pragma once

// Adds the forms of the main menu to the form table (gui/FormFactory.h):
// the header bar, the home screen, the main menu and the controls picture.
// Called once at start-up, on the firmware thread.
void registerMainMenuForms();
