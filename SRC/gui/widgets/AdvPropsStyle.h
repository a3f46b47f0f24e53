#pragma once

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/Frame.h"
#include "gui/widgets/Lbel.h"
#include "model/record/SwitchItem.h"
#include "platform/Locale.h"

#include <cstdint>
#include <cstring>

// The look of the advanced-properties screens, shared with the timers and
// sensors screens and the device screens: their background and small widget
// and record helpers.
namespace adv_props {

// A rounded panel in the theme's box colour behind the content.
inline void useBoxPanel(Frame& form)
{
    form.boxStyle = Frame::BoxRoundRect | Frame::BackgroundIsTheme | Frame::BorderIsTheme;
    form.backgroundColor = ColourBox;
    form.borderColor = ColourBox;
}

// Soft keys F1..F4 with these icons and F5 "Ok".
inline void setIconKeysAndOk(Form& form, const BuiltinIcon (&icons)[4])
{
    for (int i = 0; i < 4; ++i)
        form.softKeys[i].setIcon(SoftKey::IconKey, &builtinIcon(icons[i]));
    form.softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

// A full-width line, 1 pixel high, in the foreground colour.
inline Frame* separatorLine()
{
    Frame* line = new Frame(-1, 0, 0, 0);
    line->height = 1;
    line->boxStyle = Frame::BoxRect | Frame::BorderIsTheme | Frame::BackgroundIsTheme;
    line->borderColor = ColourForeground;
    line->backgroundColor = ColourForeground;
    return line;
}

// A label in the font of `role`; align 0 left, 1 right.
inline Lbel* label(const char* text, int role, int32_t align = 0, uint8_t margin = 5)
{
    return new Lbel(text, align, margin, fontForRole(role));
}

// Copies a source into the record's field: true when it differed.
inline bool storeSource(SwitchItem& field, const SwitchItem& source)
{
    if (std::memcmp(&field, &source, sizeof(SwitchItem)) == 0)
        return false;
    field = source;
    return true;
}

} // namespace adv_props
