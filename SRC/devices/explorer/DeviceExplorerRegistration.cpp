/*
 * Binds the keys of the device screens to functions that create the forms, so that a caller can
 * open a form by key. Forms needing a device get its id through a small creator function. The
 * others come from newForm.
 */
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

// The model is looked up when the form is created, not at registration, so registering does not
// touch the configuration. The other two creators do the same.
std::unique_ptr<Form> createDeviceMenu(DeviceId deviceId)
{
    return std::make_unique<DeviceMenuForm>(appConfig().model, deviceId);
}

std::unique_ptr<Form> createDeviceFiles(DeviceId deviceId)
{
    return std::make_unique<DeviceFileBrowserForm>(appConfig().model, deviceRegistry(), deviceId);
}

std::unique_ptr<Form> createDeviceSettings(DeviceId deviceId)
{
    return std::make_unique<DeviceSettingsForm>(&appConfig().model, &deviceRegistry(), deviceId);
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
