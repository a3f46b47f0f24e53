/*
 * Creates the widgets that the fine-tuning screens have in common, and holds their shared actions
 * for button presses, symmetric editing and the active flight mode. The functions that create
 * widgets return plain pointers, which the caller hands to a form or row with addChild. A press
 * travels from the button's isChecked flag through takePress to the action given to onPress.
 */
#include "mainmenu/finetun/FineTuningWidgets.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t ListPadding = 5;
constexpr uint32_t SeparatorColour = 0xFF000000;

} // namespace

void setPanelStyle(Form& form)
{
    form.padding = 0;
    form.scrollToFocus = 0;
    form.boxStyle = Frame::BoxRoundRect | Frame::BackgroundIsTheme;
    form.backgroundColor = ColourBox;
}

Frame* newListFrame()
{
    return new Frame(-1, ListPadding, 1, 0);
}

Row* newDisabledRow()
{
    Row* row = new Row();
    row->flags &= ~FormComponent::FlagEnabled;
    return row;
}

Lbel* newLabel(const char* text, int32_t align, uint8_t padding, int role, bool stretch)
{
    Lbel* label = new Lbel(text, align, padding, fontForRole(role));
    if (stretch)
        label->flags |= FormComponent::FlagStretch;
    return label;
}

Lbel* newLabel(TextId text, int32_t align, uint8_t padding, int role, bool stretch)
{
    return newLabel(appLocale().text(text).c_str(), align, padding, role, stretch);
}

Intbox* newPercentBox(int32_t min, int32_t max, int32_t value, int32_t minChars)
{
    Intbox* box = new Intbox(min, max, value, 1, minChars, nullptr, fontForRole(0));
    box->setUnitText(percentUnit());
    box->intFlags |= Intbox::NoMark;
    return box;
}

void addSeparatorLine(Form& form, int16_t gap)
{
    form.addChild(new Spacer(-1, gap));
    Frame* separator = new Frame(-1, 0, 0, 0);
    // A frame one pixel high serves as the line.
    separator->height = 1;
    separator->boxStyle = Frame::BoxRect;
    separator->borderColor = SeparatorColour;
    form.addChild(separator);
}

Buttonbox* newIconButton(const ImageData& icon)
{
    return new Buttonbox(nullptr, &icon, fontForRole(0));
}

// Reading a press also clears it, so one press acts once: a second call returns false until the
// button is checked again.
bool takePress(Buttonbox& button)
{
    if (!button.isChecked)
        return false;
    button.isChecked = 0;
    return true;
}

const char* percentUnit()
{
    return appLocale().text(TextId::Percent).c_str();
}

const char* secondsUnit()
{
    return appLocale().text(TextId::S).c_str();
}

void onPress(Buttonbox& button, std::function<void()> action)
{
    // The handler is stored in the button it refers to, so the captured reference does not outlive
    // its target while it stays there. Notifications without a press are filtered out by
    // takePress.
    button.notifyHandler = [&button, action = std::move(action)] {
        if (takePress(button))
            action();
    };
}

const ImageData& scopeIcon(bool global)
{
    return builtinIcon(global ? BuiltinIcon::Global : BuiltinIcon::Single);
}

const ImageData& checkIcon(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

bool confirmGlobal()
{
    return askYesNo(TextId::ApplyChanges, TextId::Global);
}

void setSymmetricSoftKey(Form& form)
{
    form.softKeys[0].setText(isSymmetricEdit() ? SoftKey::TextOn : SoftKey::TextKey,
                             &appLocale().text(TextId::Sym));
}

bool handleSymmetricKey(Form& form, int event)
{
    if (event != KEY_1)
        return false;
    // Toggled before the label is set, because setSymmetricSoftKey reads the new state.
    toggleSymmetricEdit();
    setSymmetricSoftKey(form);
    return true;
}

int16_t activeFlightMode(Model& model)
{
    // The edit covers only this read; the caller gets a copy of the index.
    const ModelEdit read(model);
    return static_cast<int16_t>(model.runtime.activeFlightMode);
}

// With shown at 0 and mode 2 active, the first call sets shown to 2 and returns true; the next
// returns false until the mode changes again.
bool followActiveFlightMode(Model& model, int16_t& shown)
{
    const int16_t active = activeFlightMode(model);
    if (active == shown)
        return false;
    shown = active;
    return true;
}

void openReceiverMonitor()
{
    screenManager().pushForm(FormTable::create(form_key::RxOutput), true);
}
