/*
 * Reduces each question or message to one showBox call, which pushes the box, waits for it to
 * close and reads the answer from the screen manager.
 */
#include "gui/dialogs/YesNoQuestion.h"

#include "gui/Form.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

// Pushes the loop's message box and waits for it: true when it closed with a
// non-zero result.
bool showBox(const String& headline, const String* detail, const String* extra, int32_t timeoutMs,
             bool yesNo)
{
    // Used for absent lines; being static, it outlives the box that may refer to it.
    static const String none;
    ScreenManager& manager = screenManager();
    const int pushed =
        manager.pushForm(loopServices().createMessageBox(headline, detail ? *detail : none,
                                                         extra ? *extra : none, timeoutMs, yesNo),
                         true);
    // The push outcome is tested first, because without PushDone lastResult would not be this
    // box's answer.
    return pushed == ScreenManager::PushDone && manager.lastResult != 0;
}

} // namespace

bool askYesNo(const String& headline, const String* detail, const String* extra,
              QuestionOptions options)
{
    return showBox(headline, detail, extra, options.timeoutMs, true);
}

bool askYesNo(TextId headline, std::optional<TextId> detail)
{
    return askYesNo(appLocale().text(headline), detail ? &appLocale().text(*detail) : nullptr);
}

void showMessage(const String& headline, const String* detail, const String* extra,
                 int32_t timeoutMs)
{
    // A message has no answer, so the result is dropped.
    showBox(headline, detail, extra, timeoutMs, false);
}
