#include "mainmenu/system/SystemLoads.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <memory>
#include <new>

namespace {

constexpr int FailureToastSeconds = 3;

void toastResult(int code)
{
    showToast(&appLocale().text(resultTextId(code)), FailureToastSeconds);
}

// The model's RC switch is paired again once it is in place.
void connectRcSwitch(Model& model)
{
    if (model.globalOption(Model::OptRcSwitchEnabled) && model.rcSwitchId != 0)
        model.setGlobalOption(Model::OptRcSwitchPending, true);
}

} // namespace

int readSettings(int cardErrorSeconds)
{
    Config& config = appConfig();
    const int first = config.load();
    if (first == ResultOk || config.load() == ResultOk)
        return ResultOk;
    if (first == ResultOpenFailed)
        showToast(&appLocale().text(TextId::ErrorReadingSdCard), cardErrorSeconds);
    else
        toastResult(first);
    return first;
}

int installLastModel(int32_t deferWarningsMs)
{
    Config& config = appConfig();
    std::unique_ptr<Model> loaded(new (std::nothrow) Model(config.channelCount));
    if (!loaded) {
        toastResult(ResultLowMemory);
        return ResultLowMemory;
    }
    const int result = loaded->load(config.modelFile, false);
    if (result != ResultOk) {
        toastResult(result);
        return result;
    }
    Model& running = config.model;
    const ModelEdit edit(running); // as read from its file: unchanged
    running.copyFrom(*loaded);
    running.requestReceiverCheck();
    config.resetReceiverLink();
    connectRcSwitch(running);
    if (deferWarningsMs > 0)
        screenManager().deferWarnings(deferWarningsMs);
    return ResultOk;
}

void warnWhenControlsChanged()
{
    if (appConfig().model.preflightMask != 0)
        pushAndWait(FormTable::create(form_key::ControlsChanged));
}

bool pushAndWait(Form* form)
{
    ScreenManager& manager = screenManager();
    const int pushed = manager.pushForm(form, true);
    if (pushed == ScreenManager::PushStackFull)
        delete form;
    return pushed == ScreenManager::PushDone && manager.lastResult != 0;
}

bool askYesNo(TextId question, std::optional<TextId> detail)
{
    static const String none;
    const String& title = appLocale().text(question);
    const String& text = detail ? appLocale().text(*detail) : none;
    return pushAndWait(loopServices().createMessageBox(title, text, none, 0, true));
}
