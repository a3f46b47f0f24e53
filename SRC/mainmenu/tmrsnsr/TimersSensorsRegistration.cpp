#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"

void registerTimersSensorsForms() {}
