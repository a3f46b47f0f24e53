#include "devices/explorer/DeviceExplorerRegistration.h"

#include "devices/explorer/DeviceMenuForm.h"
#include "gui/FormFactory.h"
#include "model/system/Config.h"

namespace {

Form* createDeviceMenu(DeviceId deviceId)
{
    return new DeviceMenuForm(appConfig().model, deviceId);
}

} // namespace

void registerDeviceExplorerForms()
{
    FormTable::add(form_key::DeviceMenu, createDeviceMenu);
}
