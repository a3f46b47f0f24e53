/*
 * Gives a screen its soft key labels and the matching key meanings; both functions must get the
 * same flag, or labels and actions disagree.
 */
#include "mainmenu/WizardStep.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Form.h"
#include "gui/Keys.h"
#include "platform/Locale.h"

namespace {
}

void setWizardSoftKeys(Form& form, bool wizard)
{
    if (wizard) {
        form.softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backward));
        form.softKeys[4].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Forward));
    } else {
        form.softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    }
}

WizardKey wizardKey(int event, bool wizard)
{
    switch (event) {
    case KEY_1:
        // Outside the sequence F1 gets no Back icon above, so it must not act as Back.
        return wizard ? WizardKey::Back : WizardKey::None;
    case KEY_ESC:
        return WizardKey::Back;
    case KEY_5:
        return WizardKey::Next;
    default:
        return WizardKey::None;
    }
}
