/*
 * Gives a form the icons for stepping back and forward inside the sequence, or just a text on its
 * last key outside it.
 */
#include "mainmenu/model/WizardStep.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Form.h"
#include "platform/Locale.h"

namespace {
constexpr int TextOk = 10;
}

void setWizardSoftKeys(Form& form, bool wizard)
{
    if (wizard) {
        form.softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backward));
        form.softKeys[4].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Forward));
    } else {
        form.softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextOk));
    }
}
