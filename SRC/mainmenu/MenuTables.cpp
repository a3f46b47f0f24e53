#include "mainmenu/MenuTables.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "mainmenu/MenuIcons.h"

#include <array>
#include <utility>

namespace {

// Icon of a row: a MenuIcon, or one of these.
enum : int8_t
{
    NoIcon = -1,
    StopwatchIcon = -2, // the built-in ":timer"
    NoRow = -3,         // the id has no row
};

struct ItemRow
{
    int16_t title;
    const char* key;
    int8_t icon;
};

constexpr int8_t icon(MenuIcon picture)
{
    return int8_t(picture);
}

constexpr ItemRow itemRows[MenuItemIdCount] = {
    {25, nullptr, NoIcon},
    {59, ":selectModel", icon(MenuIcon::PointingHand)},
    {60, ":newModel", icon(MenuIcon::AircraftPlus)},
    {61, ":basicProps", icon(MenuIcon::ArrowOntoBar)},
    {338, ":swashMix", icon(MenuIcon::CircularArrow)},
    {62, ":funcAssign", icon(MenuIcon::ThreeSliders)},
    {63, ":servoAssign", icon(MenuIcon::Servo)},
    {64, ":servoSetup", icon(MenuIcon::AircraftLinkage)},
    {65, ":fMode", icon(MenuIcon::TwoBars)},
    {361, ":digiTrim", icon(MenuIcon::TrimDots)},
    {66, ":fmTrim", icon(MenuIcon::ThreeSliders)},
    {67, ":drExpo", icon(MenuIcon::ExpoCurve)},
    {70, ":funcCurve", icon(MenuIcon::Curve)},
    {339, ":gyro", icon(MenuIcon::Gyro)},
    {367, ":diff", icon(MenuIcon::WingAileron)},
    {384, ":vTail", icon(MenuIcon::VTail)},
    {385, ":ailevator", icon(MenuIcon::Tailplane)},
    {386, ":delta", icon(MenuIcon::DeltaWing)},
    {441, ":airbrake", icon(MenuIcon::WingFlaps)},
    {68, ":mixer", icon(MenuIcon::BentArrows)},
    {357, ":otherProps", icon(MenuIcon::TwoSliders)},
    {77, ":switches", icon(MenuIcon::Stick)},
    {356, ":logSw", icon(MenuIcon::SwitchSymbols)},
    {372, ":soundEvent", icon(MenuIcon::MusicalNote)},
    {71, ":timers", StopwatchIcon},
    {354, ":alarms", icon(MenuIcon::Bell)},
    {72, ":sensors", icon(MenuIcon::TwoSliders)},
    {73, ":dispSensors", icon(MenuIcon::TileGrid)},
    {74, ":config", icon(MenuIcon::Gears)},
    {232, ":inputs", icon(MenuIcon::Stick)},
    {233, ":inputsPage2", icon(MenuIcon::Stick)},
    {79, ":rxOutput", icon(MenuIcon::Servo)},
    {378, ":sysSound", icon(MenuIcon::MusicalNote)},
    {75, ":servoTest", icon(MenuIcon::ThreeSliders)},
    {78, ":trainer", icon(MenuIcon::RadioWaves)},
    {115, ":trim", icon(MenuIcon::TrimDots)},
    {267, ":userMenu", icon(MenuIcon::ArrowOntoBar)},
    {347, ":audioPlayer", icon(MenuIcon::Loudspeaker)},
    {395, ":orvobox", icon(MenuIcon::TerminalBox)},
    {310, ":usb", icon(MenuIcon::Usb)},
    {58, ":info", icon(MenuIcon::Info)},
    {450, ":vario", icon(MenuIcon::VarioArrows)},
    {456, ":soundVolume", icon(MenuIcon::VolumeBars)},
    {461, ":throLimit", icon(MenuIcon::Dial)},
    {474, ":voiceOutput", icon(MenuIcon::SpeechBubble)},
    {505, ":snapRoll", icon(MenuIcon::RollArrow)},
    {497, ":sequencer", icon(MenuIcon::Ramp)},
    {510, ":games", icon(MenuIcon::Gamepad)},
    {484, ":accelerometer", icon(MenuIcon::Gyro)},
    {517, ":rcSwitch", icon(MenuIcon::RadioWaves)},
    {56, ":dataAnalyzer", icon(MenuIcon::GraphPeaks)},
    {548, ":devExplorer", icon(MenuIcon::DeviceTree)},
    {342, ":governor", icon(MenuIcon::CircularArrow)},
    {563, ":heliWizard", icon(MenuIcon::TwoBars)},
    {0, nullptr, NoRow},
    {604, ":soundControl", icon(MenuIcon::MusicalNote)},
    {606, ":telControl", icon(MenuIcon::ThreeSliders)},
};

constexpr const char* groupKeys[MenuGroupCount] = {
    ":modelMenu",         ":heliWizard", ":fineTuningMenu", ":advancedMenu",
    ":timersSensorsMenu", ":appsMenu",   ":systemMenu",
};

// Factories that look their key up in the form table when called.
template <int Id> Form* openItem(void*)
{
    return FormTable::create(itemRows[Id].key, nullptr);
}

template <int Index> Form* openGroup(void*)
{
    return FormTable::create(groupKeys[Index], nullptr);
}

template <int... Ids>
constexpr std::array<FormFactory, sizeof...(Ids)> itemFactories(std::integer_sequence<int, Ids...>)
{
    return {(itemRows[Ids].key ? &openItem<Ids> : nullptr)...};
}

template <int... Indexes>
constexpr std::array<FormFactory, sizeof...(Indexes)>
groupFactories(std::integer_sequence<int, Indexes...>)
{
    return {&openGroup<Indexes>...};
}

const ImageData* rowIcon(int8_t icon)
{
    if (icon == StopwatchIcon)
        return &builtinIcon(BuiltinIcon::Timer);
    return icon >= 0 ? &menuIcon(MenuIcon(icon)) : nullptr;
}

struct ItemTable
{
    MenuItem items[MenuItemIdCount];

    ItemTable()
    {
        constexpr auto factories =
            itemFactories(std::make_integer_sequence<int, MenuItemIdCount>());
        for (int id = 0; id < MenuItemIdCount; ++id) {
            const ItemRow& row = itemRows[id];
            items[id] = {factories[id], rowIcon(row.icon), row.title, row.key};
        }
    }
};

constexpr auto groupFactoryTable =
    groupFactories(std::make_integer_sequence<int, MenuGroupCount>());

constexpr MenuGroup groups[MenuGroupCount] = {
    {MenuGroup::Always, 37, 721, 1, groupFactoryTable[0], groupKeys[0]},
    {MenuGroup::HelicopterModel, 563, 722, 19, groupFactoryTable[1], groupKeys[1]},
    {MenuGroup::ModelLoaded, 54, 723, 2, groupFactoryTable[2], groupKeys[2]},
    {MenuGroup::ModelLoaded, 266, 724, 3, groupFactoryTable[3], groupKeys[3]},
    {MenuGroup::ModelLoaded, 55, 725, 4, groupFactoryTable[4], groupKeys[4]},
    {MenuGroup::Always, 549, 726, 5, groupFactoryTable[5], groupKeys[5]},
    {MenuGroup::Always, 57, 727, 6, groupFactoryTable[6], groupKeys[6]},
};

} // namespace

const MenuItem* menuItem(int id)
{
    static const ItemTable table;
    if (id < 0 || id >= MenuItemIdCount || itemRows[id].icon == NoRow)
        return nullptr;
    return &table.items[id];
}

const MenuGroup& menuGroup(int index)
{
    return groups[index];
}
