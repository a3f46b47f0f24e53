#pragma once

#include "mainmenu/HomeScreenForm.h"

// A second home screen for trying out the transmitter's hardware: the soft
// keys open the Bluetooth and microphone screens and start the vibration
// motors, F3 opens the options panel, and a firmware update file found on
// the card is offered once. Tiles get plain frames; two fixed test lines
// take the place of the model tile, and there is no logo and no background
// picture. Everything else behaves as HomeScreenForm. Nothing in the
// program opens it.
class HomeScreenAltForm : public HomeScreenForm
{
public:
    // F5 starts vibration pattern 7, then 3, alternately (shared by all
    // instances).
    static uint8_t vibrationToggle;

    HomeScreenAltForm();

    bool handleEvent(int event, int repeat) override;
    // F3 alone follows the options panel; the other keys keep their texts.
    void updateSoftKeys() override;

private:
    // The firmware-update offer, at most once per form.
    void beforeRequestedForms() override;
};
