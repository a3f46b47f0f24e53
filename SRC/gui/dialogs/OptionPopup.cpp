/*
 * Writes the shared popup look straight into the given form, passing the title and key texts as
 * pointers to the locale's strings.
 */
#include "gui/dialogs/OptionPopup.h"

#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "platform/Locale.h"

namespace option_popup {

void dress(Form& popup, bool withTitle)
{
    Locale& locale = appLocale();
    // With false the title stays untouched for the caller to set.
    if (withTitle)
        popup.setTitle(&locale.text(TextId::SelectOption));
    popup.softKeys[0].setText(SoftKey::TextKey, &locale.text(TextId::Esc));
    popup.softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    popup.boxStyle = Frame::BoxRoundRect;
    popup.backgroundColor = themeColor(ColourBox);
}

} // namespace option_popup
