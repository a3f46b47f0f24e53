/*
 * Gate for settings changes behind the model lock, and the save a settings screen does when it
 * closes.
 */
#include "mainmenu/system/SystemQuestions.h"

#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr int SaveFailureToastSeconds = 3;

} // namespace

bool passModelLock()
{
    if (appConfig().modelLocked())
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
    // Asked again instead of remembered, because the user may have removed the code in the form
    // that was just open.
    return !appConfig().modelLocked();
}

int saveSettingsOnClose()
{
    Config& config = appConfig();
    if (config.modelLocked())
        return ResultOk;
    const int result = config.save();
    if (result != ResultOk)
        setToastText(appLocale().text(resultTextId(result)).c_str(), SaveFailureToastSeconds);
    return result;
}
