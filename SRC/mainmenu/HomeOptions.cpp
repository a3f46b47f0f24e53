// The options panel of the home screen: colour profile, telemetry, volume,
// backlight type, automatic backlight and intensity.
#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Link.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/ColourSchemeChoice.h"
#include "mainmenu/HomeScreenForm.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int16_t VolumeMaximum = 16;
constexpr int16_t IntensityMaximum = 1000;
constexpr int16_t IntensityStep = 100;

constexpr uint8_t IconButtonPadding = 0;

// A setting row: its label and the widgets after it.
Row* addRow(Frame& panel, TextId label)
{
    Row* row = new Row;
    row->addChild(new Lbel(appLocale().text(label).c_str(), 0, LabelPadding, fontForRole(0)), -1);
    panel.addChild(row);
    return row;
}

// A number box shown as a bar only.
Intbox* barBox(int32_t maximum, int32_t value, int32_t step)
{
    Intbox* box = new Intbox(0, maximum, value, step, 0, nullptr, fontForRole(0));
    box->intFlags |= Intbox::NoMark | Intbox::ShowBar | Intbox::DisabledBarPlain;
    // The complement of a flag is an int, so the mask is cut back to 16 bits before it clears
    // ShowText.
    box->intFlags &= static_cast<uint16_t>(~Intbox::ShowText);
    return box;
}

const ImageData& checkIcon(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// Handed to the link as a function, so building the panel does not create the debug form.
std::unique_ptr<Form> createDebugForm()
{
    return FormTable::create(form_key::Debug);
}

} // namespace

// Rebuilds the whole panel. The order matters: the choice texts are filled in before addOptionRows
// gives the select boxes their arrays, handlers are attached once the widgets exist, and
// loadOptions then puts in the current settings.
void HomeScreenForm::buildOptions()
{
    // While this is set, optionsChanged returns at once, so filling the widgets with values is not
    // written back to the configuration.
    updating = 1;
    boxStyle = BoxRoundRect | BorderIsTheme | BackgroundIsTheme;
    borderColor = ColourFocus;
    backgroundColor = ColourBox;
    clear();
    telemetryItems[0] = &appLocale().text(TextId::Off);
    telemetryItems[1] = &appLocale().text(TextId::RcvOnLogOff);
    telemetryItems[2] = &appLocale().text(TextId::On);
    backlightItems[0] = &appLocale().text(TextId::Off);
    backlightItems[1] = &appLocale().text(TextId::Num10SDurat);
    backlightItems[2] = &appLocale().text(TextId::Num60SDurat);
    backlightItems[3] = &appLocale().text(TextId::AlwaysOn);
    addOptionRows();
    // The colour profile box reports through its own binding, which is why it isn't in the list of
    // widgets below.
    bindColourSchemeChoice(*optScheme, *model, [this] { optionsChanged(); });
    for (FormComponent* widget :
         {static_cast<FormComponent*>(optTelemetry), static_cast<FormComponent*>(optVolume),
          static_cast<FormComponent*>(optBacklightType),
          static_cast<FormComponent*>(optIntensity)}) {
        widget->notifyHandler = [this] { optionsChanged(); };
    }
    loadOptions();
    updating = 0;
    updateSoftKeys();
    if (style.focusOptions)
        findChild(0, childCount() - 1, focusComponent);
}

void HomeScreenForm::addOptionRows()
{
    if (style.debugLinkAlways || appConfig().debugOptions != 0)
        addChild(new Link("Debug form", createDebugForm, nullptr));

    const char* const* schemeNames = nullptr;
    const int schemeCount = colourSchemeNames(&schemeNames);
    optScheme = new Selectbox(schemeNames, schemeCount, fontForRole(0), true);
    addRow(*this, TextId::ColorProfile)->addChild(optScheme, -1);

    optTelemetry = new Selectbox(telemetryItems, 3, fontForRole(0), true);
    addRow(*this, TextId::Telemetry)->addChild(optTelemetry, -1);

    Row* volume = addRow(*this, TextId::Volume);
    // The panel may be rebuilt under a style without the icon; the null keeps loadOptions and
    // updateVolumeRow from using the icon of the previous build.
    optMuteIcon = nullptr;
    if (style.muteIcon) {
        optMuteIcon = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::SndOff), fontForRole(0));
        optMuteIcon->setSize(12, 16, IconButtonPadding);
        optMuteIcon->setDisabled(true);
        optMuteIcon->setVisible(false);
        volume->addChild(optMuteIcon, -1);
    }
    optVolumeControl = new Lbel("", 1, 2, fontForRole(3));
    optVolumeControl->setSize(20, 18, 2);
    volume->addChild(optVolumeControl, -1);
    optVolume = barBox(VolumeMaximum, 10, 1);
    volume->addChild(optVolume, -1);

    addChild(new Spacer(-1, 15));

    optBacklightType = new Selectbox(backlightItems, 4, fontForRole(0), true);
    addRow(*this, TextId::BacklightType)->addChild(optBacklightType, -1);

    optAutoBacklight = new Buttonbox(nullptr, &checkIcon(true), fontForRole(0));
    addRow(*this, TextId::AutomaticBacklight)->addChild(optAutoBacklight, -1);

    optIntensity = barBox(IntensityMaximum, IntensityMaximum, IntensityStep);
    addRow(*this, TextId::Intensity)->addChild(optIntensity, -1);
}

void HomeScreenForm::loadOptions()
{
    // The previous state is restored instead of cleared: inside buildOptions the guard is already
    // 1 and has to stay 1 after this call, while a call made with 0 goes back to 0.
    const uint8_t wasUpdating = updating;
    updating = 1;
    Config& config = appConfig();
    loadModelField(*optScheme);
    optAutoBacklight->icon = &checkIcon(config.backlightAuto());
    optIntensity->setDisabled(config.backlightAuto());
    optTelemetry->select(config.loggingStatus);
    optVolume->setValue(config.soundEnabled ? config.soundVolume : 0, true);
    if (optMuteIcon != nullptr)
        optMuteIcon->setVisible(config.volumeLevel(Config::VolumeSound) == 0);
    optBacklightType->select(config.backlightMode);
    optIntensity->setValue(config.backlightIntensity, true);
    updating = wasUpdating;
}

// One handler serves several widgets and isn't told which one changed, so it writes the settings
// back together each time.
void HomeScreenForm::optionsChanged()
{
    if (updating)
        return;
    Config& config = appConfig();
    const uint8_t schemeId = colourSchemeIdAt(optScheme->selected);
    // The scheme is set only when it differs, so moving the volume bar does not set the colours
    // again.
    if (schemeId != config.colorScheme)
        config.setColor(schemeId);
    if (optAutoBacklight->isChecked) {
        // isChecked serves as a press signal, not as the state. It is reset at once, or the next
        // change of another widget would switch the automatic backlight again; the state itself is
        // in the configuration and shows as the icon.
        optAutoBacklight->isChecked = 0;
        const bool on = !config.backlightAuto();
        config.setBacklightAuto(on);
        optAutoBacklight->icon = &checkIcon(on);
        optIntensity->setDisabled(on);
    }
    config.setLoggingStatus(optTelemetry->selected);
    config.setVolume(optVolume->value);
    config.setBacklightMode(optBacklightType->selected);
    // The bar runs from 0 to 1000, so the value fits 16 bits.
    config.setBacklightIntensity(static_cast<int16_t>(optIntensity->value));
}

void HomeScreenForm::updateVolumeRow()
{
    Config& config = appConfig();
    SwitchItem* control = config.volumeControl(Config::VolumeSound);
    // When a control is assigned to the volume, the bar only follows it: it is disabled, reloaded
    // from the configuration on each call and labelled with the control's name. Otherwise its
    // value is left alone, so what the user sets is not overwritten.
    const bool controlled = control != nullptr && control->isAssigned();
    optVolume->setDisabled(controlled);
    if (controlled) {
        optVolume->setValue(config.soundEnabled ? config.soundVolume : 0, true);
        optVolumeControl->text.assign(control->name());
    } else {
        optVolumeControl->text.clear();
    }
    if (optMuteIcon != nullptr)
        optMuteIcon->setVisible(config.volumeLevel(Config::VolumeSound) == 0);
}
