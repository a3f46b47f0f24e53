/*
 * Runs a variant of the home screen whose function keys act on the transmitter's hardware instead
 * of paging and recording. What is drawn differently follows from the Style handed to the base
 * constructor; what behaves differently follows from overriding the key handler, the soft-key
 * refresh and the hook that update calls before it opens forms. Keys not claimed here go to the
 * base class, which works on the same page, options and flags fields.
 */
#include "mainmenu/HomeScreenAltForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "model/files/SaveAll.h"
#include "model/system/StatusMonitor.h"

namespace {

constexpr uint8_t FirstPattern = 7;
constexpr uint8_t SecondPattern = 3;
constexpr uint8_t UpdateOffered = 0x10; // flags bit 4

const String BluetoothText("BT");
const String MicrophoneText("MIC");
const String PlayerText("MP3");
const String VibrateText("Bzzz");

HomeScreenForm::Style altStyle()
{
    HomeScreenForm::Style style;
    style.plainTiles = true;
    style.modelAndLogo = false;
    style.chargeMarker = false;
    style.boxedLuaWindows = true;
    style.muteIcon = false;
    style.debugLinkAlways = true;
    style.focusOptions = false;
    return style;
}

} // namespace

uint8_t HomeScreenAltForm::vibrationToggle = 0;

HomeScreenAltForm::HomeScreenAltForm() : HomeScreenForm(altStyle())
{
    softKeys[0].setText(SoftKey::TextKey, &BluetoothText);
    softKeys[1].setText(SoftKey::TextKey, &MicrophoneText);
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[3].setText(SoftKey::TextKey, &PlayerText);
    softKeys[4].setText(SoftKey::TextKey, &VibrateText);
    buildOptions();
}

bool HomeScreenAltForm::handleEvent(int event, int repeat)
{
    // Only the listed keys are kept from the base handler. F4 and key release do nothing here
    // beyond the soft-key refresh, so they neither start the recorder nor touch the base's clear
    // and analyser flags.
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
    case KEY_5:
    case KEY_ESC:
    case KEY_RELEASED:
        break;
    default:
        return HomeScreenForm::handleEvent(event, repeat);
    }
    if (optionsOpen && Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        screenManager().pushForm(FormTable::create(form_key::Bluetooth), true);
        break;
    case KEY_2:
        screenManager().pushForm(FormTable::create(form_key::Microphone), true);
        break;
    case KEY_3:
        toggleOptions();
        break;
    case KEY_5:
        appConfig().startVibration(vibrationToggle == 0 ? FirstPattern : SecondPattern);
        vibrationToggle = vibrationToggle ? 0 : 1;
        break;
    case KEY_ESC:
        resetMenuPositions();
        if (optionsOpen)
            closeOptions();
        break;
    default:
        break;
    }
    updateSoftKeys();
    return true;
}

void HomeScreenAltForm::updateSoftKeys()
{
    softKeys[2].setIcon(optionsOpen ? SoftKey::IconDisabled : SoftKey::IconKey,
                        &builtinIcon(BuiltinIcon::Tools));
    if (page > lastPage)
        page = lastPage;
}

void HomeScreenAltForm::beforeRequestedForms()
{
    // While no file is found the bit stays unset and the check runs again at the next update; an
    // answer of no sets it. The bit has the same value as FlagAnalyserKey, and the overrides here
    // keep the base code that sets or shows that flag from running.
    if ((flags & UpdateOffered) != 0 || !updateFilePresent())
        return;
    if (askYesNo(TextId::RestartAndUpdateTx))
        powerOff();
    flags |= UpdateOffered;
}
