// The options panel of the home screen: colour profile, telemetry, volume,
// backlight type, automatic backlight and intensity.
#include "gui/ColourScheme.h"
#include "mainmenu/HomeScreenForm.h"

void HomeScreenForm::buildOptions()
{
    updating = 1;
    boxStyle = BoxRoundRect | BorderIsTheme | BackgroundIsTheme;
    borderColor = ColourFocus;
    backgroundColor = ColourBox;
    clear();
    addOptionRows(style.modelAndLogo);
    loadOptions();
    updating = 0;
    updateSoftKeys();
}

void HomeScreenForm::addOptionRows(bool) {}

void HomeScreenForm::loadOptions() {}

void HomeScreenForm::optionsChanged(void*, FormComponent*) {}
void HomeScreenForm::updateVolumeRow() {}
