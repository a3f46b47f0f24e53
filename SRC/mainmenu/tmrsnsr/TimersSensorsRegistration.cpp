/*
 * Ties the form keys of the timer, alarm, sensor and voice screens to the functions that create
 * them. Nothing is constructed here: a form comes into being when FormTable::create() is called
 * with its key, as the timer list and the menu page do. Screens therefore open each other by key
 * and need not include each other's headers.
 */
#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/tmrsnsr/ActiveAlarmsForm.h"
#include "mainmenu/tmrsnsr/AlarmEditForm.h"
#include "mainmenu/tmrsnsr/AlarmsForm.h"
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"
#include "mainmenu/tmrsnsr/MainScreenForm.h"
#include "mainmenu/tmrsnsr/MorseAlarmsForm.h"
#include "mainmenu/tmrsnsr/SensorsForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryDetailForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryForm.h"
#include "mainmenu/tmrsnsr/TimerDetailForm.h"
#include "mainmenu/tmrsnsr/TimerOptionsForm.h"
#include "mainmenu/tmrsnsr/TimersForm.h"
#include "mainmenu/tmrsnsr/TimersSensorsMenuForm.h"
#include "mainmenu/tmrsnsr/TxStatusForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputForm.h"
#include "mainmenu/tmrsnsr/VoicePriorityForm.h"

void registerTimersSensorsForms()
{
    FormTable::add(form_key::TimersSensorsMenu, newForm<TimersSensorsMenuForm>);
    // TxStatusForm takes a Model reference in its constructor, hence a different creator from the
    // other entries.
    FormTable::add(form_key::TxStatus, newFormOnModel<TxStatusForm>);
    FormTable::add(form_key::Timers, newForm<TimersForm>);
    // TimersForm passes the index of the focused timer along with this key.
    FormTable::add(form_key::TimerDetail, newForm<TimerDetailForm>);
    FormTable::add(form_key::TimerOptions, newForm<TimerOptionsForm>);
    FormTable::add(form_key::Alarms, newForm<AlarmsForm>);
    FormTable::add(form_key::AlarmEdit, newForm<AlarmEditForm>);
    FormTable::add(form_key::MorseAlarms, newForm<MorseAlarmsForm>);
    FormTable::add(form_key::ActiveAlarms, newForm<ActiveAlarmsForm>);
    FormTable::add(form_key::Sensors, newForm<SensorsForm>);
    FormTable::add(form_key::DispSensors, newForm<DisplayedTelemetryForm>);
    FormTable::add(form_key::MainScreen, newForm<MainScreenForm>);
    FormTable::add(form_key::VoiceOutput, newForm<VoiceOutputForm>);
    // VoiceOutputForm opens this key and VoiceOutputEdit with its model as the argument, so those
    // screens work on the same model as the one that opened them.
    FormTable::add(form_key::VoicePriority, newForm<VoicePriorityForm>);
    FormTable::add(form_key::VoiceOutputEdit, newForm<VoiceOutputEditForm>);
    FormTable::add(form_key::ServoTelemetry, newForm<ServoTelemetryForm>);
    FormTable::add(form_key::ServoTelemetryDetail, newForm<ServoTelemetryDetailForm>);
}
