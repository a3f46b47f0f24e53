/*
 * Lists the entries of the Modes table as rows and reports the index of the confirmed one. The
 * order of the table gives the result its meaning, so moving an entry changes which mode a number
 * selects. choice starts as the caller's value, takes the focused row on confirm and goes back to
 * initial on cancel.
 */
#include "gui/dialogs/TrimModeSelectForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "graphics/ScreenIcons.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/OptionPopup.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <algorithm>

namespace {

struct TrimMode
{
    // A function, so the image is looked up when the form is built and not during static
    // initialization.
    const ImageData& (*icon)();
    TextId text;
    // Lets two modes share one translated text.
    const char* suffix;
};

const TrimMode Modes[] = {
    {[]() -> const ImageData& { return builtinIcon(BuiltinIcon::Global); }, TextId::Global, ""},
    {[]() -> const ImageData& { return builtinIcon(BuiltinIcon::Single); }, TextId::Separate, ""},
    {[]() -> const ImageData& { return screenIcon(ScreenIcon::ModeGroupA); },
     TextId::FlightModeGroup, " A"},
    {[]() -> const ImageData& { return screenIcon(ScreenIcon::ModeGroupB); },
     TextId::FlightModeGroup, " B"},
};
constexpr int ModeCount = sizeof(Modes) / sizeof(Modes[0]);

} // namespace

TrimModeSelectForm::TrimModeSelectForm(int32_t current) : choice(current), initial(current)
{
    option_popup::dress(*this, true);
    const int32_t font = fontForRole(0);
    for (const TrimMode& mode : Modes) {
        auto* row = new Row;
        // One and a half font heights, rounded down: a height of 15 gives 22.
        row->height = static_cast<int16_t>(fontHeight(font) * 3 / 2);
        auto* button = new Buttonbox(nullptr, &mode.icon(), font);
        button->setDisabled(true);
        row->addChild(button, -1);
        String text(appLocale().text(mode.text));
        text.append(mode.suffix);
        row->addChild(new Lbel(text.c_str(), 0, option_popup::LabelPadding, font), -1);
        addChild(row);
    }
    // Limits the start to an existing row, then walks up until a row takes the focus: 9 starts at
    // row 3 and -2 at row 0. choice and initial keep the unlimited value.
    for (int n = std::max(0, std::min(current, ModeCount - 1)); n >= 0; --n) {
        if (childAt(n)->focus())
            break;
    }
}

bool TrimModeSelectForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ESC:
    case KEY_1:
        choice = initial;
        closeForm();
        return true;
    case KEY_ENTER:
    case KEY_5:
        choice = focusIndex;
        closeForm();
        return true;
    default:
        return false;
    }
}

int64_t TrimModeSelectForm::result()
{
    return choice;
}
