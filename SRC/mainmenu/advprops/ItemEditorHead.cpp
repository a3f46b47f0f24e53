/*
 * Builds the top of an item editor and keeps pointers to its two boxes, through which the form
 * reads the label and shows the state. addTo() has to run before showEnabled(), since both
 * pointers are null until then. It appends four children to the form, the head row first, so on an
 * empty form that row gets index 0.
 */
#include "mainmenu/advprops/ItemEditorHead.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr int16_t SeparatorGap = 10;

} // namespace

void ItemEditorHead::addTo(Frame& form, const char* shortLabel, const String& label,
                           std::function<void()> onLabel, std::function<void()> onEnabled)
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    Row* top = new Row();
    String marked("[");
    marked.append(shortLabel);
    marked.append("]");
    // The parameter named label hides the function of that name, hence the qualified call.
    top->addChild(adv_props::label(marked.c_str(), 1), -1);
    top->addChild(adv_props::label(texts.text(TextId::Label).c_str(), 0), -1);
    labelBox = new Textbox(label, LabelLength, font, false);
    labelBox->flags |= FormComponent::FlagStretch;
    labelBox->notifyHandler = std::move(onLabel);
    top->addChild(labelBox, -1);
    top->addChild(adv_props::label(texts.text(TextId::Enabled).c_str(), 0), -1);
    enabledBox = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), font);
    enabledBox->isToggle = 1;
    enabledBox->notifyHandler = std::move(onEnabled);
    top->addChild(enabledBox, -1);
    form.addChild(top);
    addSeparatorWithGaps(form);
}

void ItemEditorHead::showEnabled(bool enabled)
{
    // Clearing isChecked makes the toggle button act as a push button; the icon alone shows the
    // state.
    enabledBox->isChecked = 0;
    enabledBox->icon = &builtinIcon(enabled ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

void addSeparatorWithGaps(Frame& form)
{
    form.addChild(new Spacer(-1, SeparatorGap));
    form.addChild(separatorLine());
    form.addChild(new Spacer(-1, SeparatorGap));
}
