#include "host/FirmwareForms.h"

#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/system/BootForm.h"
#include "mainmenu/system/PowerOffForm.h"

Form* createHeaderBar()
{
    return new HeaderBarForm();
}

Form* createBootForm()
{
    return new BootForm();
}

Form* createHomeScreen()
{
    return new HomeScreenForm();
}

Form* createPowerOffForm(int32_t delayMs, bool fromPowerHardware)
{
    return new PowerOffForm(delayMs, fromPowerHardware);
}
