#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"

void registerAdvPropsForms() {}
