/*
 * Builds the menu page from a fixed list of entry numbers, which itemOf() turns into menu items:
 * positive ids are looked up in the shared menu table, the negative ones get items defined here.
 * The application entries follow, and the focus is set last, when the rows exist.
 */
#include "mainmenu/tmrsnsr/TimersSensorsMenuForm.h"

#include "gui/FormFactory.h"
#include "mainmenu/MenuIcons.h"
#include "mainmenu/MenuTables.h"

namespace {

// Menu-item ids (mainmenu/MenuTables.h) of the entries; Servo Telemetry and
// Main Screen have none.
enum : int
{
    ServoTelemetryEntry = -1,
    MainScreenEntry = -2,
    TimersItem = 24,
    AlarmsItem = 25,
    SensorsItem = 26,
    DisplayedTelemetryItem = 27,
    VarioItem = 41,
    VoiceOutputItem = 44,
};

// The order here is the order of the rows on the page.
constexpr int Entries[] = {
    TimersItem,
    AlarmsItem,
    VarioItem,
    VoiceOutputItem,
    ServoTelemetryEntry,
    SensorsItem,
    DisplayedTelemetryItem,
    MainScreenEntry,
};

std::unique_ptr<Form> createServoTelemetry()
{
    return FormTable::create(form_key::ServoTelemetry);
}

std::unique_ptr<Form> createMainScreen()
{
    return FormTable::create(form_key::MainScreen);
}

const MenuItem& itemOf(int entry)
{
    // Static, because itemOf() returns a reference that must stay valid after the call.
    static const MenuItem servoTelemetry{createServoTelemetry, &menuIcon(MenuIcon::Servo),
                                         TextId::ServoTelemetry, form_key::ServoTelemetry};
    static const MenuItem mainScreen{createMainScreen, &menuIcon(MenuIcon::TileGrid),
                                     TextId::MainScreen, form_key::MainScreen};
    switch (entry) {
    case ServoTelemetryEntry:
        return servoTelemetry;
    case MainScreenEntry:
        return mainScreen;
    default:
        // The result is dereferenced at once, so an id in Entries must be one that menuItem()
        // knows.
        return *menuItem(entry);
    }
}

} // namespace

TimersSensorsMenuForm::TimersSensorsMenuForm() : MenuPageForm(TextId::TimersSensors)
{
    for (int entry : Entries)
        addEntry(itemOf(entry));
    addAppEntries(AppMenuId);
    // The first row is only the starting point; done after the next call, this would override the
    // remembered entry.
    list()->focusChild(true, 0);
    focusRememberedEntry();
}
