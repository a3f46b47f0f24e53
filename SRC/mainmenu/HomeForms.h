#pragma once

class Form;

// The forms the home screens open, created on demand. Forms of other
// subsystems come from the form table; a form whose subsystem has not
// registered it yet is null, and pushing null opens nothing.
enum class HomeFormKind : int
{
    MainMenu,
    ControlsPicture,
    ControlsAssign, // for the running model
    Trim,           // for the running model
    HeliWizard,
    Pairing, // the wireless modes form where receivers are paired
    Usb,
    ActiveAlarms,
    DataAnalyser,
    Bluetooth,
    Microphone,
    Debug,
};

Form* createHomeForm(HomeFormKind kind);
