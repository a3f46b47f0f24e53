#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/tmrsnsr/ServoTelemetryDetailForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputForm.h"
#include "mainmenu/tmrsnsr/VoicePriorityForm.h"

void registerTimersSensorsForms()
{
    FormTable::add(form_key::VoiceOutput, newForm<VoiceOutputForm>);
    FormTable::add(form_key::VoicePriority, newForm<VoicePriorityForm>);
    FormTable::add(form_key::VoiceOutputEdit, newForm<VoiceOutputEditForm>);
    FormTable::add(form_key::ServoTelemetry, newForm<ServoTelemetryForm>);
    FormTable::add(form_key::ServoTelemetryDetail, newForm<ServoTelemetryDetailForm>);
}
