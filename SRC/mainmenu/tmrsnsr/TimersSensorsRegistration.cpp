#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"
#include "mainmenu/tmrsnsr/MainScreenForm.h"
#include "mainmenu/tmrsnsr/SensorsForm.h"

void registerTimersSensorsForms()
{
    FormTable::add(form_key::Sensors, newForm<SensorsForm>);
    FormTable::add(form_key::DispSensors, newForm<DisplayedTelemetryForm>);
    FormTable::add(form_key::MainScreen, newForm<MainScreenForm>);
}
