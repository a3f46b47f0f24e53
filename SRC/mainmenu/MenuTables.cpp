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
    TextId title;
    const char* key;
    int8_t icon;
};

constexpr int8_t icon(MenuIcon picture)
{
    return int8_t(picture);
}

constexpr ItemRow itemRows[MenuItemIdCount] = {
    {TextId::Ellipsis, nullptr, NoIcon},
    {TextId::SelectModel, ":selectModel", icon(MenuIcon::PointingHand)},
    {TextId::NewModel, ":newModel", icon(MenuIcon::AircraftPlus)},
    {TextId::BasicProperties, ":basicProps", icon(MenuIcon::ArrowOntoBar)},
    {TextId::SwashMix, ":swashMix", icon(MenuIcon::CircularArrow)},
    {TextId::FunctionsAssignment, ":funcAssign", icon(MenuIcon::ThreeSliders)},
    {TextId::ServoAssignment, ":servoAssign", icon(MenuIcon::Servo)},
    {TextId::ServoSetup, ":servoSetup", icon(MenuIcon::AircraftLinkage)},
    {TextId::FlightModes, ":fMode", icon(MenuIcon::TwoBars)},
    {TextId::DigitalTrim, ":digiTrim", icon(MenuIcon::TrimDots)},
    {TextId::FlightModeTrim, ":fmTrim", icon(MenuIcon::ThreeSliders)},
    {TextId::DualRateExponential, ":drExpo", icon(MenuIcon::ExpoCurve)},
    {TextId::FunctionCurves, ":funcCurve", icon(MenuIcon::Curve)},
    {TextId::GyroSettings, ":gyro", icon(MenuIcon::Gyro)},
    {TextId::AileronDifferential, ":diff", icon(MenuIcon::WingAileron)},
    {TextId::VTailMix, ":vTail", icon(MenuIcon::VTail)},
    {TextId::Ailevator, ":ailevator", icon(MenuIcon::Tailplane)},
    {TextId::DeltaElevonMix, ":delta", icon(MenuIcon::DeltaWing)},
    {TextId::Butterfly, ":airbrake", icon(MenuIcon::WingFlaps)},
    {TextId::FreeMixes, ":mixer", icon(MenuIcon::BentArrows)},
    {TextId::OtherModelOptions, ":otherProps", icon(MenuIcon::TwoSliders)},
    {TextId::SticksSwitchesSetup, ":switches", icon(MenuIcon::Stick)},
    {TextId::LogicalSwitches, ":logSw", icon(MenuIcon::SwitchSymbols)},
    {TextId::SoundsOnEvent, ":soundEvent", icon(MenuIcon::MusicalNote)},
    {TextId::Timers, ":timers", StopwatchIcon},
    {TextId::Alarms, ":alarms", icon(MenuIcon::Bell)},
    {TextId::SensorsLoggingSetup, ":sensors", icon(MenuIcon::TwoSliders)},
    {TextId::DisplayedTelemetry, ":dispSensors", icon(MenuIcon::TileGrid)},
    {TextId::Configuration, ":config", icon(MenuIcon::Gears)},
    {TextId::ViewInputs1Of2, ":inputs", icon(MenuIcon::Stick)},
    {TextId::ViewInputs2Of2, ":inputsPage2", icon(MenuIcon::Stick)},
    {TextId::ReceiverOutput, ":rxOutput", icon(MenuIcon::Servo)},
    {TextId::SystemSound, ":sysSound", icon(MenuIcon::MusicalNote)},
    {TextId::ServoRangeTest, ":servoTest", icon(MenuIcon::ThreeSliders)},
    {TextId::WirelessModesTrainer, ":trainer", icon(MenuIcon::RadioWaves)},
    {TextId::Trim, ":trim", icon(MenuIcon::TrimDots)},
    {TextId::UserMenuSetup, ":userMenu", icon(MenuIcon::ArrowOntoBar)},
    {TextId::AudioPlayer, ":audioPlayer", icon(MenuIcon::Loudspeaker)},
    {TextId::Orvobox, ":orvobox", icon(MenuIcon::TerminalBox)},
    {TextId::Usb, ":usb", icon(MenuIcon::Usb)},
    {TextId::Info, ":info", icon(MenuIcon::Info)},
    {TextId::Vario, ":vario", icon(MenuIcon::VarioArrows)},
    {TextId::SoundVolume, ":soundVolume", icon(MenuIcon::VolumeBars)},
    {TextId::ThrottleLimitHeli, ":throLimit", icon(MenuIcon::Dial)},
    {TextId::VoiceOutput, ":voiceOutput", icon(MenuIcon::SpeechBubble)},
    {TextId::SnapRoll, ":snapRoll", icon(MenuIcon::RollArrow)},
    {TextId::Sequencer, ":sequencer", icon(MenuIcon::Ramp)},
    {TextId::Games, ":games", icon(MenuIcon::Gamepad)},
    {TextId::Accelerometer, ":accelerometer", icon(MenuIcon::Gyro)},
    {TextId::RcSwitch, ":rcSwitch", icon(MenuIcon::RadioWaves)},
    {TextId::DataAnalyzer, ":dataAnalyzer", icon(MenuIcon::GraphPeaks)},
    {TextId::DeviceExplorer, ":devExplorer", icon(MenuIcon::DeviceTree)},
    {TextId::GovernorSettings, ":governor", icon(MenuIcon::CircularArrow)},
    {TextId::HeliTuning, ":heliWizard", icon(MenuIcon::TwoBars)},
    {TextId::English, nullptr, NoRow},
    {TextId::SoundOfPropControls, ":soundControl", icon(MenuIcon::MusicalNote)},
    {TextId::TelemetryControls, ":telControl", icon(MenuIcon::ThreeSliders)},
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
    {MenuGroup::Always, TextId::Model, TextId::WizardFunctionsServoDevices, 1, groupFactoryTable[0],
     groupKeys[0]},
    {MenuGroup::HelicopterModel, TextId::HeliTuning, TextId::MixesCurvesGyro, 19,
     groupFactoryTable[1], groupKeys[1]},
    {MenuGroup::ModelLoaded, TextId::FineTuning, TextId::TrimsCurvesExpoButterfly, 2,
     groupFactoryTable[2], groupKeys[2]},
    {MenuGroup::ModelLoaded, TextId::AdvancedProperties, TextId::ThrottleCutWirelessMod, 3,
     groupFactoryTable[3], groupKeys[3]},
    {MenuGroup::ModelLoaded, TextId::TimersSensors, TextId::VarioAlarmsDisplayedTelemetry, 4,
     groupFactoryTable[4], groupKeys[4]},
    {MenuGroup::Always, TextId::Applications, TextId::AudioOrvoboxLuaAnalyzer, 5,
     groupFactoryTable[5], groupKeys[5]},
    {MenuGroup::Always, TextId::System, TextId::ConfigInputsSystemSound, 6, groupFactoryTable[6],
     groupKeys[6]},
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
