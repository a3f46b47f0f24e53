/*
 * Builds two pieces for the voice output forms: a row with two caption and widget pairs, and an
 * on/off button without a label.
 */
#include "mainmenu/tmrsnsr/VoiceScreens.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"

namespace voice_screens {

Row* pairedRow(FormComponent* firstCaption, FormComponent* firstWidget,
               FormComponent* secondCaption, FormComponent* secondWidget, int16_t secondWidth)
{
    Row* row = new Row();
    row->addChild(firstCaption, -1);
    // Set here so that callers need not; the second widget gets an explicit width instead.
    firstWidget->flags |= FormComponent::FlagStretch;
    row->addChild(firstWidget, -1);
    row->addChild(secondCaption, -1);
    row->addChild(secondWidget, secondWidth);
    return row;
}

Buttonbox* newOnOffButton()
{
    return new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), fontForRole(0));
}

} // namespace voice_screens
