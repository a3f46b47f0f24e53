/*
 * Adds, removes, finds and classifies the tiles that each flight mode shows on the home screen.
 * With the global telemetry option set, adding and removing act on the lists of all flight modes
 * in use, which keeps them alike; otherwise only the named mode changes.
 */
#include "model/record/DisplayedTelemetry.h"

#include "model/record/Model.h"

#include <algorithm>

namespace {

using DisplayedList = decltype(FlightMode::displayedItems);

int modesInUse(const Model& model)
{
    // Limits the stored count to the size of the flight mode array, so the loops below cannot run
    // past its end.
    return std::min<int>(model.flightModeCount, FlightMode::MaxModes);
}

void removeLast(DisplayedList& items)
{
    // The list must not be empty: a count of 0 would give index 65535.
    items.removeAt(static_cast<uint16_t>(items.count() - 1));
}

} // namespace

uint16_t displayedItemCategory(const TimerTelemList& item)
{
    constexpr int32_t ServoTelemetryTile = 14;
    if (item.type() == TimerTelemList::TypeEmpty || (item.itemId == 0 && item.itemParam == 0))
        return CategoryNone;
    switch (item.type()) {
    case TimerTelemList::TypeTimer:
        return CategoryTimers;
    case TimerTelemList::TypeTelemetry:
        return CategoryTelemetry;
    case TimerTelemList::TypeBuiltinTile:
        return item.itemId == ServoTelemetryTile ? CategoryServoTelemetry : CategorySystem;
    case TimerTelemList::TypeLuaWindow:
        return CategoryLua;
    default:
        return 0;
    }
}

int Model::addDisplayedItem(int flightMode, int type, int16_t id)
{
    const int modes = modesInUse(*this);
    // The mode must be valid even when the option makes the item go to every list. The result 4
    // means a bad mode, 1 an item that was not added.
    if (flightMode < 0 || flightMode >= modes) {
        return 4;
    }
    const TimerTelemList item{static_cast<uint8_t>(type & TimerTelemList::TypeMask), id, 0};
    if (!globalOption(OptGlobalTelemetry)) {
        return flightModes[flightMode].displayedItems.append(item) != 0 ? 1 : 0;
    }
    // Every list takes the item, or none keeps it.
    const uint16_t countBefore = flightModes[0].displayedItems.count();
    // With counts 5, 5 and 4 the third list fails the comparison, and the items just appended to
    // the first two are taken off again.
    for (int f = 0; f < modes; ++f) {
        DisplayedList& items = flightModes[f].displayedItems;
        if (items.count() != countBefore || items.append(item) != 0) {
            for (int done = 0; done < f; ++done) {
                removeLast(flightModes[done].displayedItems);
            }
            return 1;
        }
    }
    return 0;
}

void Model::removeDisplayedItem(int flightMode, int itemIndex)
{
    // No list holds more than MaxItems, so larger indexes remove nothing.
    if (itemIndex < 0 || itemIndex >= TimerTelemList::MaxItems) {
        return;
    }
    // The range check has to come before this cast, which would turn 65536 into 0 and remove the
    // first item.
    const auto index = static_cast<uint16_t>(itemIndex);
    const int modes = modesInUse(*this);
    if (globalOption(OptGlobalTelemetry)) {
        for (int f = 0; f < modes; ++f) {
            flightModes[f].displayedItems.removeAt(index);
        }
    } else if (flightMode >= 0 && flightMode < modes) {
        flightModes[flightMode].displayedItems.removeAt(index);
    }
}

// The item index comes first here, while removeDisplayedItem() takes the flight mode first. The
// pointer leads into the list itself, so adding or removing items can make it stale.
TimerTelemList* Model::displayedItem(int itemIndex, int flightMode)
{
    if (flightMode < 0 || flightMode >= modesInUse(*this) || itemIndex < 0) {
        return nullptr;
    }
    DisplayedList& items = flightModes[flightMode].displayedItems;
    if (itemIndex >= items.count()) {
        return nullptr;
    }
    return &items[static_cast<uint16_t>(itemIndex)];
}
