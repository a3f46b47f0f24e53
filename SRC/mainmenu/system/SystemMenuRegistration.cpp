/*
 * Connects form keys to the functions that build the system screens, so that other code can open a
 * screen through FormTable by its key alone. Registration has to run before the first lookup of
 * these keys; the System menu's Bluetooth and Power LED entries, for example, depend on it.
 * Screens without constructor arguments use the newForm template, the others a small adapter.
 */
#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/BluetoothForm.h"
#include "mainmenu/system/BootForm.h"
#include "mainmenu/system/BootMessageForm.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/DebugForm.h"
#include "mainmenu/system/InfoForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/InputsPage2Form.h"
#include "mainmenu/system/LinkStatsForm.h"
#include "mainmenu/system/ModelLockForm.h"
#include "mainmenu/system/PowerLedForm.h"
#include "mainmenu/system/PowerOffForm.h"
#include "mainmenu/system/ServoTestForm.h"
#include "mainmenu/system/SoundVolumeForm.h"
#include "mainmenu/system/StickModeForm.h"
#include "mainmenu/system/SysSoundForm.h"
#include "mainmenu/system/SystemMenuForm.h"
#include "mainmenu/system/UsbForm.h"

namespace {

// createModelLock() passes the mode on as a bare number, so the public enum and the form's own
// constants must agree. A renumbering on either side stops the build here.
static_assert(uint8_t(ModelLockMode::Other) == ModelLockForm::ModeOther &&
              uint8_t(ModelLockMode::MainMenu) == ModelLockForm::ModeMainMenu);

// Unpacks the request into the constructor's two arguments, the delay first.
std::unique_ptr<Form> createPowerOffForm(PowerOffRequest request)
{
    return std::make_unique<PowerOffForm>(request.delayMs, request.externalPower);
}

std::unique_ptr<Form> createModelLock(ModelLockMode mode)
{
    return std::make_unique<ModelLockForm>(uint8_t(mode));
}

} // namespace

// Two keys take an argument, PowerOff a PowerOffRequest and ModelLock a ModelLockMode. A new
// screen needs its line here as well as its key.
void registerSystemMenuForms()
{
    FormTable::add(form_key::Boot, newForm<BootForm>);
    FormTable::add(form_key::PowerOff, createPowerOffForm);
    FormTable::add(form_key::Config, newForm<ConfigForm>);
    FormTable::add(form_key::Inputs, newForm<InputsForm>);
    FormTable::add(form_key::InputsPage2, newForm<InputsPage2Form>);
    FormTable::add(form_key::ModelLock, createModelLock);
    FormTable::add(form_key::RxOutput, newForm<ChannelMonitorForm>);
    FormTable::add(form_key::SystemMenu, newForm<SystemMenuForm>);
    FormTable::add(form_key::Info, newForm<InfoForm>);
    FormTable::add(form_key::Bluetooth, newForm<BluetoothForm>);
    FormTable::add(form_key::Usb, newForm<UsbForm>);
    FormTable::add(form_key::PowerLed, newForm<PowerLedForm>);
    FormTable::add(form_key::Debug, newForm<DebugForm>);
    FormTable::add(form_key::SoundVolume, newForm<SoundVolumeForm>);
    FormTable::add(form_key::SysSound, newForm<SysSoundForm>);
    FormTable::add(form_key::ServoTest, newForm<ServoTestForm>);
    FormTable::add(form_key::StickMode, newForm<StickModeForm>);
    FormTable::add(form_key::LinkStats, newForm<LinkStatsForm>);
    FormTable::add(form_key::BootMessage, newForm<BootMessageForm>);
}
