/*
 * Sets a title and one labelled soft key, then hands each event straight to closeOnOkOrEsc, whose
 * answer becomes the handler's own.
 */
#include "mainmenu/apps/OkMenuForm.h"

#include "gui/FormHost.h"
#include "platform/Locale.h"

namespace {

constexpr int OkKey = 4; // F5

} // namespace

OkMenuForm::OkMenuForm()
{
    Locale& locale = appLocale();
    softKeys[OkKey].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    setTitle(&locale.text(TextId::Menu));
}

bool OkMenuForm::handleEvent(int event, int /*repeat*/)
{
    return closeOnOkOrEsc(event);
}

void OkMenuForm::paintForm(Canvas& /*canvas*/) {}
