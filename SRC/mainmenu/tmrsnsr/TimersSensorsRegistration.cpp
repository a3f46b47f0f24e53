#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"
#include "mainmenu/tmrsnsr/MainScreenForm.h"
#include "mainmenu/tmrsnsr/SensorsForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryDetailForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputForm.h"
#include "mainmenu/tmrsnsr/VoicePriorityForm.h"

void registerTimersSensorsForms()
{
    FormTable::add(form_key::Sensors, newForm<SensorsForm>);
    FormTable::add(form_key::DispSensors, newForm<DisplayedTelemetryForm>);
    FormTable::add(form_key::MainScreen, newForm<MainScreenForm>);
    FormTable::add(form_key::VoiceOutput, newForm<VoiceOutputForm>);
    FormTable::add(form_key::VoicePriority, newForm<VoicePriorityForm>);
    FormTable::add(form_key::VoiceOutputEdit, newForm<VoiceOutputEditForm>);
    FormTable::add(form_key::ServoTelemetry, newForm<ServoTelemetryForm>);
    FormTable::add(form_key::ServoTelemetryDetail, newForm<ServoTelemetryDetailForm>);
}
