#include "host/FirmwareForms.h"

#include "gui/Form.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "model/Config.h"
#include "model/SaveAll.h"
#include "model/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <memory>
#include <new>

namespace {

constexpr int FailureToastSeconds = 3;
constexpr int CardErrorToastSeconds = 65535;
constexpr int TextCardError = 448;

void toastResult(int code, int seconds)
{
    showToast(&appLocale().text(resultTextNumber(code)), seconds);
}

void loadSettings(Config& config)
{
    const int first = config.load();
    if (first == ResultOk || config.load() == ResultOk)
        return;
    if (first == ResultOpenFailed)
        showToast(&appLocale().text(TextCardError), CardErrorToastSeconds);
    else
        toastResult(first, FailureToastSeconds);
}

void loadLastModel(Config& config)
{
    std::unique_ptr<Model> loaded(new (std::nothrow) Model(config.channelCount));
    if (!loaded) {
        toastResult(ResultLowMemory, FailureToastSeconds);
        return;
    }
    const int result = loaded->load(config.modelFile, false);
    if (result != ResultOk) {
        toastResult(result, FailureToastSeconds);
        return;
    }
    Model::lock();
    config.model.copyFrom(*loaded);
    config.model.requestReceiverCheck();
    config.resetReceiverLink();
    config.model.unlock(0);
}

} // namespace

Form* createHeaderBar()
{
    return new HeaderBarForm();
}

Form* createHomeScreen()
{
    return new HomeScreenForm();
}

void runStartup()
{
    Config& config = appConfig();
    loadSettings(config);
    const int calibration = config.controls.loadCalibration();
    if (calibration != ResultOk)
        toastResult(calibration, FailureToastSeconds);
    loadLastModel(config);
    config.armInactivityCheck();
}

Form* powerOffWithoutForm()
{
    saveModelAndConfig();
    powerOff();
    return nullptr;
}
