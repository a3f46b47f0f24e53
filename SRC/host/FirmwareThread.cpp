#include "host/FirmwareThread.h"

#include "devices/DeviceSimulate.h"
#include "devices/GameController.h"
#include "graphics/Font.h"
#include "gui/Form.h"
#include "gui/GuiNotifier.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "host/FirmwareForms.h"
#include "host/SdlGameController.h"
#include "mainmenu/MainMenuRegistration.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "model/Config.h"
#include "model/ModelSwitchSources.h"
#include "model/Vibration.h"

#include <memory>

namespace {

int selectedLanguage()
{
    return appConfig().languageIndex;
}

} // namespace

FirmwareThread::~FirmwareThread()
{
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
    registerMainMenuForms();
    registerModelMenuForms();
    registerFineTuningForms();
    registerAdvPropsForms();
    registerSystemMenuForms();
    setGameControllerFactory(SdlGameController::create);
    // The serial bus, the game controller and the X-Plane link belong to
    // this thread and are served from the firmware tick.
    std::unique_ptr<DeviceSimulate> deviceLink(new DeviceSimulate);
    {
        ScreenManager manager;
        screenManager = &manager;
        manager.setObserver(observer_);
        std::unique_ptr<Form> headerBar(createHeaderBar());
        manager.setHeaderBar(headerBar.get());
        manager.pushForm(createBootForm(), true);
        manager.pushForm(createHomeScreen(), true);
        manager.setHeaderBar(nullptr);
        screenManager = nullptr;
    }
    deviceLink.reset();
    setLoopServices(nullptr);
    ended_.store(true, std::memory_order_release);
}
