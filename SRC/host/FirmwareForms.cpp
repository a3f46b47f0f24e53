/*
 * Fills the form table by calling one registration function per screen group. Forms are created
 * from it by key, so FirmwareThread::run() calls this before it creates the header bar, the boot
 * form and the home screen.
 */
#include "host/FirmwareForms.h"

#include "devices/explorer/DeviceExplorerRegistration.h"
#include "gui/dialogs/DialogRegistration.h"
#include "lua/LuaFormRegistration.h"
#include "mainmenu/MainMenuRegistration.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "mainmenu/tmrsnsr/TimersSensorsRegistration.h"

void registerFirmwareForms()
{
    registerDialogForms();
    registerMainMenuForms();
    registerModelMenuForms();
    registerFineTuningForms();
    registerAdvPropsForms();
    registerTimersSensorsForms();
    registerSystemMenuForms();
    registerLuaForms();
    registerAppsForms();
    registerDeviceExplorerForms();
}
