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
    AnyFormKey key;
    int8_t icon;
};

constexpr int8_t icon(MenuIcon picture)
{
    return int8_t(picture);
}

constexpr ItemRow itemRows[MenuItemIdCount] = {
    {25, {}, NoIcon},
    {59, form_key::SelectModel, icon(MenuIcon::PointingHand)},
    {60, form_key::NewModel, icon(MenuIcon::AircraftPlus)},
    {61, form_key::BasicProps, icon(MenuIcon::ArrowOntoBar)},
    {338, form_key::SwashMix, icon(MenuIcon::CircularArrow)},
    {62, form_key::FuncAssign, icon(MenuIcon::ThreeSliders)},
    {63, form_key::ServoAssign, icon(MenuIcon::Servo)},
    {64, form_key::ServoSetup, icon(MenuIcon::AircraftLinkage)},
    {65, form_key::FMode, icon(MenuIcon::TwoBars)},
    {361, form_key::DigiTrim, icon(MenuIcon::TrimDots)},
    {66, form_key::FmTrim, icon(MenuIcon::ThreeSliders)},
    {67, form_key::DrExpo, icon(MenuIcon::ExpoCurve)},
    {70, form_key::FuncCurve, icon(MenuIcon::Curve)},
    {339, form_key::Gyro, icon(MenuIcon::Gyro)},
    {367, form_key::Diff, icon(MenuIcon::WingAileron)},
    {384, form_key::VTail, icon(MenuIcon::VTail)},
    {385, form_key::Ailevator, icon(MenuIcon::Tailplane)},
    {386, form_key::Delta, icon(MenuIcon::DeltaWing)},
    {441, form_key::Airbrake, icon(MenuIcon::WingFlaps)},
    {68, form_key::Mixer, icon(MenuIcon::BentArrows)},
    {357, form_key::OtherProps, icon(MenuIcon::TwoSliders)},
    {77, form_key::Switches, icon(MenuIcon::Stick)},
    {356, form_key::LogSw, icon(MenuIcon::SwitchSymbols)},
    {372, form_key::SoundEvent, icon(MenuIcon::MusicalNote)},
    {71, form_key::Timers, StopwatchIcon},
    {354, form_key::Alarms, icon(MenuIcon::Bell)},
    {72, form_key::Sensors, icon(MenuIcon::TwoSliders)},
    {73, form_key::DispSensors, icon(MenuIcon::TileGrid)},
    {74, form_key::Config, icon(MenuIcon::Gears)},
    {232, form_key::Inputs, icon(MenuIcon::Stick)},
    {233, form_key::InputsPage2, icon(MenuIcon::Stick)},
    {79, form_key::RxOutput, icon(MenuIcon::Servo)},
    {378, form_key::SysSound, icon(MenuIcon::MusicalNote)},
    {75, form_key::ServoTest, icon(MenuIcon::ThreeSliders)},
    {78, form_key::Trainer, icon(MenuIcon::RadioWaves)},
    {115, form_key::Trim, icon(MenuIcon::TrimDots)},
    {267, form_key::UserMenu, icon(MenuIcon::ArrowOntoBar)},
    {347, form_key::AudioPlayer, icon(MenuIcon::Loudspeaker)},
    {395, form_key::Orvobox, icon(MenuIcon::TerminalBox)},
    {310, form_key::Usb, icon(MenuIcon::Usb)},
    {58, form_key::Info, icon(MenuIcon::Info)},
    {450, form_key::Vario, icon(MenuIcon::VarioArrows)},
    {456, form_key::SoundVolume, icon(MenuIcon::VolumeBars)},
    {461, form_key::ThroLimit, icon(MenuIcon::Dial)},
    {474, form_key::VoiceOutput, icon(MenuIcon::SpeechBubble)},
    {505, form_key::SnapRoll, icon(MenuIcon::RollArrow)},
    {497, form_key::Sequencer, icon(MenuIcon::Ramp)},
    {510, form_key::Games, icon(MenuIcon::Gamepad)},
    {484, form_key::Accelerometer, icon(MenuIcon::Gyro)},
    {517, form_key::RcSwitch, icon(MenuIcon::RadioWaves)},
    {56, form_key::DataAnalyzer, icon(MenuIcon::GraphPeaks)},
    {548, form_key::DevExplorer, icon(MenuIcon::DeviceTree)},
    {342, form_key::Governor, icon(MenuIcon::CircularArrow)},
    {563, form_key::HeliWizard, icon(MenuIcon::TwoBars)},
    {0, {}, NoRow},
    {604, form_key::SoundControl, icon(MenuIcon::MusicalNote)},
    {606, form_key::TelControl, icon(MenuIcon::ThreeSliders)},
};

constexpr AnyFormKey groupKeys[MenuGroupCount] = {
    form_key::ModelMenu,    form_key::HeliWizard,        form_key::FineTuningMenu,
    form_key::AdvancedMenu, form_key::TimersSensorsMenu, form_key::AppsMenu,
    form_key::SystemMenu,
};

// Factories that create their key's form through the form table when called.
template <int Id> Form* openItem()
{
    return FormTable::createWithoutArgument(itemRows[Id].key);
}

template <int Index> Form* openGroup()
{
    return FormTable::createWithoutArgument(groupKeys[Index]);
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
