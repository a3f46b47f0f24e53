#include "devices/explorer/DeviceExplorerRegistration.h"

#include "devices/explorer/DeviceExplorerForm.h"
#include "devices/explorer/DeviceFileBrowserForm.h"
#include "devices/explorer/DeviceMenuForm.h"
#include "devices/explorer/DeviceSettingsForm.h"
#include "devices/explorer/OrvoboxForm.h"
#include "devices/explorer/RcSwitchForm.h"
#include "gui/FormFactory.h"
#include "model/system/Config.h"

namespace {

Form* createDeviceMenu(DeviceId deviceId)
{
    return new DeviceMenuForm(appConfig().model, deviceId);
}

Form* createDeviceFiles(DeviceId deviceId)
{
    return new DeviceFileBrowserForm(appConfig().model, deviceRegistry(), deviceId);
}

Form* createDeviceSettings(DeviceId deviceId)
{
    return new DeviceSettingsForm(&appConfig().model, &deviceRegistry(), deviceId);
}

} // namespace

void registerDeviceExplorerForms()
{
    FormTable::add(form_key::DeviceMenu, createDeviceMenu);
    FormTable::add(form_key::DeviceFiles, createDeviceFiles);
    FormTable::add(form_key::Orvobox, newForm<OrvoboxForm>);
    FormTable::add(form_key::DevExplorer, newForm<DeviceExplorerForm>);
    FormTable::add(form_key::DeviceSettings, createDeviceSettings);
    FormTable::add(form_key::RcSwitch, newForm<RcSwitchForm>);
}
