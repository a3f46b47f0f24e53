#include "devices/explorer/DeviceExplorerRegistration.h"

#include "devices/explorer/DeviceFileBrowserForm.h"
#include "devices/explorer/DeviceMenuForm.h"
#include "devices/explorer/OrvoboxForm.h"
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

} // namespace

void registerDeviceExplorerForms()
{
    FormTable::add(form_key::DeviceMenu, createDeviceMenu);
    FormTable::add(form_key::DeviceFiles, createDeviceFiles);
    FormTable::add(form_key::Orvobox, newForm<OrvoboxForm>);
}
