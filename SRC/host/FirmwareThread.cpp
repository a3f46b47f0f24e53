#include "host/FirmwareThread.h"

#include "graphics/Font.h"
#include "gui/Form.h"
#include "gui/GuiNotifier.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "host/FirmwareForms.h"
#include "mainmenu/MainMenuRegistration.h"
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
    wait();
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
    {
        ScreenManager manager;
        screenManager = &manager;
        std::unique_ptr<Form> headerBar(createHeaderBar());
        manager.setHeaderBar(headerBar.get());
        runStartup();
        manager.pushForm(createHomeScreen(), true);
        manager.setHeaderBar(nullptr);
        screenManager = nullptr;
    }
    setLoopServices(nullptr);
}
