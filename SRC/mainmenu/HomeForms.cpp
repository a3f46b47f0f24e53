/*
 * Turns a HomeFormKind into a form: its number indexes a table of keys, and the form table is
 * asked to create the form for that key.
 */
#include "mainmenu/HomeForms.h"

#include "gui/FormFactory.h"

namespace {

// Form-table keys, in the order of HomeFormKind.
constexpr const char* FormKeys[] = {
    ":mainMenu", ":controlsPicture", ":controlsAssign", ":trim",      ":heliWizard", ":trainer",
    ":usb",      ":activeAlarms",    ":dataAnalyzer",   ":bluetooth", ":microphone", ":debug",
};

} // namespace

Form* createHomeForm(HomeFormKind kind)
{
    return FormTable::create(FormKeys[int(kind)], nullptr);
}
