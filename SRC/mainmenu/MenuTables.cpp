/*
 * Turns two compile-time tables, one of menu items and one of groups, into records that carry a
 * ready-to-call form factory. Item rows hold a small icon code instead of a picture, because the
 * pictures exist only at run time; the first menuItem call resolves the codes and fills the item
 * table. Group records need no pictures and are complete at compile time. In both cases the
 * factory looks its key up in the form table only when it is called, so forms may be registered
 * after these tables are built.
 */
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
    // The special codes are negative so that they cannot collide with a MenuIcon value, which
    // starts at 0.
    NoIcon = -1,
    StopwatchIcon = -2, // the built-in ":timer"
    NoRow = -3,         // the id has no row
};

struct ItemRow
{
    TextId title;
    AnyFormKey key;
    // A MenuIcon value or a negative special code. The 41 icons fit easily into the positive range
    // of int8_t, which ends at 127.
    int8_t icon;
};

constexpr int8_t icon(MenuIcon picture)
{
    return int8_t(picture);
}

// The position of a row is its id, and models store these ids. Inserting, removing or moving a row
// would therefore make stored entries open other forms; new rows belong at the end, with
// MenuItemIdCount raised. The NoRow line keeps place 54 occupied so that the two rows after it
// remain 55 and 56.
constexpr ItemRow itemRows[MenuItemIdCount] = {
    {TextId::Ellipsis, {}, NoIcon},
    {TextId::SelectModel, form_key::SelectModel, icon(MenuIcon::PointingHand)},
    {TextId::NewModel, form_key::NewModel, icon(MenuIcon::AircraftPlus)},
    {TextId::BasicProperties, form_key::BasicProps, icon(MenuIcon::ArrowOntoBar)},
    {TextId::SwashMix, form_key::SwashMix, icon(MenuIcon::CircularArrow)},
    {TextId::FunctionsAssignment, form_key::FuncAssign, icon(MenuIcon::ThreeSliders)},
    {TextId::ServoAssignment, form_key::ServoAssign, icon(MenuIcon::Servo)},
    {TextId::ServoSetup, form_key::ServoSetup, icon(MenuIcon::AircraftLinkage)},
    {TextId::FlightModes, form_key::FMode, icon(MenuIcon::TwoBars)},
    {TextId::DigitalTrim, form_key::DigiTrim, icon(MenuIcon::TrimDots)},
    {TextId::FlightModeTrim, form_key::FmTrim, icon(MenuIcon::ThreeSliders)},
    {TextId::DualRateExponential, form_key::DrExpo, icon(MenuIcon::ExpoCurve)},
    {TextId::FunctionCurves, form_key::FuncCurve, icon(MenuIcon::Curve)},
    {TextId::GyroSettings, form_key::Gyro, icon(MenuIcon::Gyro)},
    {TextId::AileronDifferential, form_key::Diff, icon(MenuIcon::WingAileron)},
    {TextId::VTailMix, form_key::VTail, icon(MenuIcon::VTail)},
    {TextId::Ailevator, form_key::Ailevator, icon(MenuIcon::Tailplane)},
    {TextId::DeltaElevonMix, form_key::Delta, icon(MenuIcon::DeltaWing)},
    {TextId::Butterfly, form_key::Airbrake, icon(MenuIcon::WingFlaps)},
    {TextId::FreeMixes, form_key::Mixer, icon(MenuIcon::BentArrows)},
    {TextId::OtherModelOptions, form_key::OtherProps, icon(MenuIcon::TwoSliders)},
    {TextId::SticksSwitchesSetup, form_key::Switches, icon(MenuIcon::Stick)},
    {TextId::LogicalSwitches, form_key::LogSw, icon(MenuIcon::SwitchSymbols)},
    {TextId::SoundsOnEvent, form_key::SoundEvent, icon(MenuIcon::MusicalNote)},
    {TextId::Timers, form_key::Timers, StopwatchIcon},
    {TextId::Alarms, form_key::Alarms, icon(MenuIcon::Bell)},
    {TextId::SensorsLoggingSetup, form_key::Sensors, icon(MenuIcon::TwoSliders)},
    {TextId::DisplayedTelemetry, form_key::DispSensors, icon(MenuIcon::TileGrid)},
    {TextId::Configuration, form_key::Config, icon(MenuIcon::Gears)},
    {TextId::ViewInputs1Of2, form_key::Inputs, icon(MenuIcon::Stick)},
    {TextId::ViewInputs2Of2, form_key::InputsPage2, icon(MenuIcon::Stick)},
    {TextId::ReceiverOutput, form_key::RxOutput, icon(MenuIcon::Servo)},
    {TextId::SystemSound, form_key::SysSound, icon(MenuIcon::MusicalNote)},
    {TextId::ServoRangeTest, form_key::ServoTest, icon(MenuIcon::ThreeSliders)},
    {TextId::WirelessModesTrainer, form_key::Trainer, icon(MenuIcon::RadioWaves)},
    {TextId::Trim, form_key::Trim, icon(MenuIcon::TrimDots)},
    {TextId::UserMenuSetup, form_key::UserMenu, icon(MenuIcon::ArrowOntoBar)},
    {TextId::AudioPlayer, form_key::AudioPlayer, icon(MenuIcon::Loudspeaker)},
    {TextId::Orvobox, form_key::Orvobox, icon(MenuIcon::TerminalBox)},
    {TextId::Usb, form_key::Usb, icon(MenuIcon::Usb)},
    {TextId::Info, form_key::Info, icon(MenuIcon::Info)},
    {TextId::Vario, form_key::Vario, icon(MenuIcon::VarioArrows)},
    {TextId::SoundVolume, form_key::SoundVolume, icon(MenuIcon::VolumeBars)},
    {TextId::ThrottleLimitHeli, form_key::ThroLimit, icon(MenuIcon::Dial)},
    {TextId::VoiceOutput, form_key::VoiceOutput, icon(MenuIcon::SpeechBubble)},
    {TextId::SnapRoll, form_key::SnapRoll, icon(MenuIcon::RollArrow)},
    {TextId::Sequencer, form_key::Sequencer, icon(MenuIcon::Ramp)},
    {TextId::Games, form_key::Games, icon(MenuIcon::Gamepad)},
    {TextId::Accelerometer, form_key::Accelerometer, icon(MenuIcon::Gyro)},
    {TextId::RcSwitch, form_key::RcSwitch, icon(MenuIcon::RadioWaves)},
    {TextId::DataAnalyzer, form_key::DataAnalyzer, icon(MenuIcon::GraphPeaks)},
    {TextId::DeviceExplorer, form_key::DevExplorer, icon(MenuIcon::DeviceTree)},
    {TextId::GovernorSettings, form_key::Governor, icon(MenuIcon::CircularArrow)},
    {TextId::HeliTuning, form_key::HeliWizard, icon(MenuIcon::TwoBars)},
    {TextId::English, {}, NoRow},
    {TextId::SoundOfPropControls, form_key::SoundControl, icon(MenuIcon::MusicalNote)},
    {TextId::TelemetryControls, form_key::TelControl, icon(MenuIcon::ThreeSliders)},
};

// Must stay in the same order as the groups table below, which picks its keys and factories by
// index.
constexpr AnyFormKey groupKeys[MenuGroupCount] = {
    form_key::ModelMenu,    form_key::HeliWizard,        form_key::FineTuningMenu,
    form_key::AdvancedMenu, form_key::TimersSensorsMenu, form_key::AppsMenu,
    form_key::SystemMenu,
};

// Factories that create their key's form through the form table when called.
template <int Id> std::unique_ptr<Form> openItem()
{
    // A factory is called without an argument, so the id is a template argument instead: every id
    // gets a function of its own that knows its row.
    return FormTable::createWithoutArgument(itemRows[Id].key);
}

template <int Index> std::unique_ptr<Form> openGroup()
{
    return FormTable::createWithoutArgument(groupKeys[Index]);
}

// Expands the ids 0, 1, 2 and so on into one function pointer each, so element n belongs to id n.
template <int... Ids>
constexpr std::array<FormFactory, sizeof...(Ids)> itemFactories(std::integer_sequence<int, Ids...>)
{
    // Rows without a key, which are 0 and 54, get a null factory; id 1 gets openItem<1>.
    return {(itemRows[Ids].key ? &openItem<Ids> : nullptr)...};
}

template <int... Indexes>
constexpr std::array<FormFactory, sizeof...(Indexes)>
groupFactories(std::integer_sequence<int, Indexes...>)
{
    // Needs no null case, since all seven groups have a key.
    return {&openGroup<Indexes>...};
}

const ImageData* rowIcon(int8_t icon)
{
    // Has to be tested before the sign check below, which would turn this negative code into null.
    if (icon == StopwatchIcon)
        return &builtinIcon(BuiltinIcon::Timer);
    // NoIcon and NoRow both end up as null here.
    return icon >= 0 ? &menuIcon(MenuIcon(icon)) : nullptr;
}

struct ItemTable
{
    MenuItem items[MenuItemIdCount];

    // Runs at run time because rowIcon may trigger the rendering of the icon set. Row 54 is filled
    // as well, but menuItem does not hand it out.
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

// The index in each row has to equal the row's own position, for the factory and the key alike.
// The second group uses the same key as menu item 53, so both open the same form.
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

// Id 0 yields a valid record whose factory and icon are null, so callers must check the factory
// before calling it. Ids 54 and 57 both yield null.
const MenuItem* menuItem(int id)
{
    static const ItemTable table;
    // The range checks come first, so itemRows is read only with a valid index.
    if (id < 0 || id >= MenuItemIdCount || itemRows[id].icon == NoRow)
        return nullptr;
    return &table.items[id];
}

// Unlike menuItem, this does not check the index.
const MenuGroup& menuGroup(int index)
{
    return groups[index];
}
