#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/tmrsnsr/ActiveAlarmsForm.h"
#include "mainmenu/tmrsnsr/AlarmEditForm.h"
#include "mainmenu/tmrsnsr/AlarmsForm.h"
#include "mainmenu/tmrsnsr/MorseAlarmsForm.h"
#include "mainmenu/tmrsnsr/TimerDetailForm.h"
#include "mainmenu/tmrsnsr/TimerOptionsForm.h"
#include "mainmenu/tmrsnsr/TimersForm.h"
#include "mainmenu/tmrsnsr/TimersSensorsMenuForm.h"

void registerTimersSensorsForms()
{
    FormTable::add(form_key::TimersSensorsMenu, newForm<TimersSensorsMenuForm>);
    FormTable::add(form_key::Timers, newForm<TimersForm>);
    FormTable::add(form_key::TimerDetail, newForm<TimerDetailForm>);
    FormTable::add(form_key::TimerOptions, newForm<TimerOptionsForm>);
    FormTable::add(form_key::Alarms, newForm<AlarmsForm>);
    FormTable::add(form_key::AlarmEdit, newForm<AlarmEditForm>);
    FormTable::add(form_key::MorseAlarms, newForm<MorseAlarmsForm>);
    FormTable::add(form_key::ActiveAlarms, newForm<ActiveAlarmsForm>);
}
