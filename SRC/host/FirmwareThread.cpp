/*
 * Carries the firmware through one complete run on its own thread. run() installs the services,
 * then stays inside the pushForm() calls for the boot form and the home screen, and takes the
 * services down once the home screen returns. waitForEnd() pairs with the store at the end of
 * run() to hand the firmware's data to the waiting thread.
 */
#include "host/FirmwareThread.h"

#include "devices/bus/DeviceSimulate.h"
#include "devices/bus/GameController.h"
#include "devices/bus/UserSerialPort.h"
#include "devices/telem/TelemetryDecoder.h"
#include "graphics/Font.h"
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/GuiNotifier.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "host/FirmwareForms.h"
#include "host/SdlGameController.h"
#include "lua/LuaRuntimeServices.h"
#include "model/system/Config.h"
#include "model/tick/ModelSwitchSources.h"
#include "model/tick/Vibration.h"

#include <memory>

namespace {

// Passed on as a function, so each call reads the language from the current settings.
int selectedLanguage()
{
    return appConfig().languageIndex;
}

} // namespace

FirmwareThread::~FirmwareThread()
{
    // A QThread must not be destroyed while it is still running.
    waitForEnd();
}

void FirmwareThread::waitForEnd()
{
    wait();
    ended_.load(std::memory_order_acquire);
}

void FirmwareThread::run()
{
    installModelSwitchSources();
    installGuiNotifier();
    installToastHandler();
    installVibrationOutput();
    setSelectedLanguageSource(selectedLanguage);
    setLoopServices(&services_);
    registerFirmwareForms();
    installLuaRuntime();
    setGameControllerFactory(SdlGameController::create);
    installTelemetryDecoder();
    // Power-on: the radio starts on, whatever an earlier run's power-off left.
    appConfig().setRfEnabled(true);
    // The serial bus, the game controller and the X-Plane link belong to
    // this thread and are served from the firmware tick.
    std::unique_ptr<DeviceSimulate> deviceLink(new DeviceSimulate);
    // The port object is shared and outlives this run, so it is reset at both ends of it.
    UserSerialPort::instance().reset();
    {
        ScreenManager manager;
        screenManager = &manager;
        manager.setObserver(observer_);
        std::unique_ptr<Form> headerBar(FormTable::create(form_key::HeaderBar));
        manager.setHeaderBar(headerBar.get());
        manager.pushForm(FormTable::create(form_key::Boot), true);
        manager.pushForm(FormTable::create(form_key::HomeScreen), true);
        // headerBar is declared after manager and therefore destroyed before it, so the manager
        // has to drop its pointer first.
        manager.setHeaderBar(nullptr);
        screenManager = nullptr;
    }
    uninstallLuaRuntime();
    // Left to the end of the function, this destruction would come after the release store below
    // and fall outside what that store publishes.
    deviceLink.reset();
    UserSerialPort::instance().reset();
    setLoopServices(nullptr);
    ended_.store(true, std::memory_order_release);
}
