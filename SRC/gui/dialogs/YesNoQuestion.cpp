#include "gui/dialogs/YesNoQuestion.h"

#include "gui/Form.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

constexpr int32_t NoTimeout = 0;

} // namespace

bool askYesNo(const String& headline, const String* detail, const String* extra)
{
    static const String none;
    Form* box = loopServices().createMessageBox(headline, detail ? *detail : none,
                                                extra ? *extra : none, NoTimeout, true);
    ScreenManager& manager = screenManager();
    const int pushed = manager.pushForm(box, true);
    if (pushed == ScreenManager::PushStackFull)
        delete box;
    return pushed == ScreenManager::PushDone && manager.lastResult != 0;
}

bool askYesNo(TextId headline, std::optional<TextId> detail)
{
    return askYesNo(appLocale().text(headline), detail ? &appLocale().text(*detail) : nullptr);
}
