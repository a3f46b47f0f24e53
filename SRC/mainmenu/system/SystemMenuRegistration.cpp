#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"

void registerSystemMenuForms() {}
