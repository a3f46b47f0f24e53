#pragma once

// Adds the forms of the main menu to the form table (gui/FormFactory.h):
// ":mainMenu" (MainMenuForm) and ":controlsPicture" (ControlsPictureForm).
// Called once at start-up, on the firmware thread.
void registerMainMenuForms();
