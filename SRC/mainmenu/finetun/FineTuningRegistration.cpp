#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"

void registerFineTuningForms() {}
