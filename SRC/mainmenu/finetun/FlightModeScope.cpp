/*
 * Supplies the question, icons and unit texts used where a fine-tuning setting can apply to one
 * flight mode or to all of them.
 */
#include "mainmenu/finetun/FlightModeScope.h"

#include "graphics/BuiltinIcons.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "platform/Locale.h"

bool askMakeGlobal()
{
    ScreenManager& manager = screenManager();
    manager.pushForm(new MessageBoxForm(&appLocale().text(TextId::Global),
                                        &appLocale().text(TextId::ApplyChanges), nullptr, 0, false,
                                        0),
                     true);
    // The result is read only after pushForm() returns; anything other than 1 counts as no.
    return manager.lastResult == 1;
}

const ImageData& scopeIcon(bool global)
{
    return builtinIcon(global ? BuiltinIcon::Global : BuiltinIcon::Single);
}

const ImageData& optionIcon(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

const char* percentUnit()
{
    // Points into the locale's own text, so callers must not free it.
    return appLocale().text(TextId::Percent).c_str();
}

const char* secondsUnit()
{
    return appLocale().text(TextId::S).c_str();
}
