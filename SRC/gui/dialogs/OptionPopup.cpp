#include "gui/dialogs/OptionPopup.h"

#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "platform/Locale.h"

namespace option_popup {

namespace {

constexpr int TextEsc = 24;
constexpr int TextOk = 10;

} // namespace

void dress(Form& popup, bool withTitle)
{
    Locale& locale = appLocale();
    if (withTitle)
        popup.setTitle(&locale.text(TextSelectOption));
    popup.softKeys[0].setText(SoftKey::TextKey, &locale.text(TextEsc));
    popup.softKeys[4].setText(SoftKey::TextKey, &locale.text(TextOk));
    popup.boxStyle = Frame::BoxRoundRect;
    popup.backgroundColor = themeColor(ColourBox);
}

} // namespace option_popup
