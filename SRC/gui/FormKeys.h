#pragma once

#include <cstdint>

class AudioFilebox;
class LuaSelectbox;
class MixChoices;
class Model;
class OptionSelector;
class PageCostAccount;
class Selectbox;
class ServoSetupForm;
class String;
struct DevCommand;
class SwitchItem;

// A form-table key: its name (beginning with ':') and the type of the one
// argument its factory takes (void: none). Forms are created through
// FormTable (gui/FormFactory.h) with a key declared below.
template <typename Argument> struct FormKey
{
    const char* name;
};

// A key whatever its argument type, as tables of keys (the menus) hold it;
// default-constructed it is no key. Made only from a declared FormKey.
class AnyFormKey
{
public:
    constexpr AnyFormKey() = default;
    template <typename Argument>
    constexpr AnyFormKey(const FormKey<Argument>& key) // NOLINT: keys convert implicitly
        : name_(key.name)
    {
    }

    constexpr const char* name() const { return name_; }
    constexpr explicit operator bool() const { return name_ != nullptr; }

private:
    const char* name_ = nullptr;
};

// --- Argument types; a value-initialised argument is the one menus pass ---

// The model a screen edits; null: the running model.
using EditedModel = Model*;
// The control Switches selects first (0: the first).
using ControlIndex = int;
// The device command description the Command Overview adds or finds; null
// for none.
using CommandDescription = const DevCommand*;

// The item of a model list a sub-screen edits (0: the first).
using ListItemIndex = int;

// The device on the serial bus a device screen is for (0: none).
using DeviceId = uint32_t;

// The voice command a learn screen is for (0: the keyword).
using VoiceCommandIndex = int;
// The keyword-settings screen opens with its distances hidden.
using DistancesHidden = bool;

// Who opens Select Model: the menus, or the start-up (no screen behind it).
enum class SelectModelCaller : uint8_t
{
    Menu,
    Startup,
};

// Why the model-lock pad opens: for another screen that carries on
// afterwards, or from the main menu (keeping the changes saves everything).
enum class ModelLockMode : uint8_t
{
    Other = 0,
    MainMenu = 1,
};

// The power-off question: the delay before Yes is accepted; external power
// (the power hardware asked) makes it count down and switch off.
struct PowerOffRequest
{
    int32_t delayMs = 0;
    bool externalPower = false;
};

// A message box: headline, two detail lines (each may be null; borrowed
// until the push returns), timeout (0: none), Yes/No instead of OK and the
// time after opening during which it takes no key (0: none). Its result is
// non-zero for Yes/OK.
struct MessageBoxRequest
{
    const String* title = nullptr;
    const String* text = nullptr;
    const String* extra = nullptr;
    int32_t timeoutMs = 0;
    bool yesNo = false;
    int32_t keyDelayMs = 0;
};

// The RC-switch question: turn the model on (else shut it down), and
// whether a screen asked for it. Its result is non-zero for Yes.
struct RcSwitchQuestionRequest
{
    bool turnOn = false;
    bool requested = false;
};

// An editor of one item of a model's list: the model (null: the running
// model) and the index of the item, as the editor reads it.
struct ModelItemRequest
{
    Model* model = nullptr;
    int index = 0;
};

// The new-mix chooser: the model it adds to (null: the running model) and
// the mixes it offers (null: none, the screen does not open).
struct NewMixRequest
{
    Model* model = nullptr;
    const MixChoices* choices = nullptr;
};

// The trim-mode choice: the mode selected when it opens.
using TrimModeValue = int32_t;

// The pop-ups a widget opens on itself: the widget whose value the choice
// sets (null: the pop-up does not open).
using ChoiceSelectbox = Selectbox*;
using ChoiceOptionSelector = OptionSelector*;
using ChoiceAudioFilebox = AudioFilebox*;
using ChoiceLuaSelectbox = LuaSelectbox*;
// The input-source choice: the switch item it sets (null: it does not open).
using ChoiceSwitchItem = SwitchItem*;

// The text keyboard of the user-interface language: the text it edits (null:
// it does not open), its length limit, whether it leaves out accented
// letters, and whether the limit counts bytes instead of characters.
struct TextKeyboardRequest
{
    String* target = nullptr;
    int maxLength = 0;
    bool noAccents = false;
    bool countBytes = false;
};

// The file chooser: the path it sets (null: it closes at once), the
// extensions it lists ("jpg,png"; null: every file) and its options
// (FileSelector::Option flags).
struct FileChoiceRequest
{
    String* target = nullptr;
    const char* extensions = nullptr;
    uint8_t options = 0;
};

// A help or text page (null: the help index of the user-interface language)
// and the account its opening counts to (null: nobody's, the user's own).
struct PagePath
{
    PagePath(const char* page = nullptr, PageCostAccount* payer = nullptr)
        : path(page), account(payer)
    {
    }
    const char* path;
    PageCostAccount* account;
};

// A Lua application's form: the application, the index of its form, its
// title (null: none) and the argument its init function receives.
struct LuaAppFormRequest
{
    int32_t appId = 0;
    int formIndex = 0;
    const String* title = nullptr;
    int32_t initArgument = 0;
};

// The servo detail screen: the servo setup screen it details (null: it does
// not open).
using ServoSetupOwner = ServoSetupForm*;

// The data analyzer's sub-screens: the settings whose units the units
// screen edits, the path a chosen log is written to (null: none can be
// chosen), and the log and series the graph draws (null: nothing to draw).
struct AnalyzerSettings;
class LogReader;
struct TelemetrySample;
using AnalyzerUnitsTarget = AnalyzerSettings*;
using LogFileTarget = String*;
// The picture a slideshow starts with; null: the pictures of ./Img.
using PicturePath = const char*;
struct DataGraphRequest
{
    const String* path = nullptr;
    LogReader* reader = nullptr;
    TelemetrySample* series[3] = {};
};

// --- The keys ---
// Every key with its constant (form_key::Name), argument type and name. A
// new screen adds its line here and registers a factory for the key in its
// group's register...Forms().
#define RCE_FORM_KEYS(KEY)                                                                         \
    /* Loop, start-up and home screen */                                                           \
    KEY(HeaderBar, void, ":headerBar")                                                             \
    KEY(Boot, void, ":boot")                                                                       \
    KEY(HomeScreen, void, ":homeScreen")                                                           \
    KEY(PowerOff, PowerOffRequest, ":powerOff")                                                    \
    KEY(MessageBox, MessageBoxRequest, ":messageBox")                                              \
    KEY(RcSwitchQuestion, RcSwitchQuestionRequest, ":rcSwitchQuestion")                            \
    KEY(MainMenu, void, ":mainMenu")                                                               \
    KEY(ControlsPicture, void, ":controlsPicture")                                                 \
    KEY(ControlsAssign, EditedModel, ":controlsAssign")                                            \
    KEY(ActiveAlarms, void, ":activeAlarms")                                                       \
    KEY(Bluetooth, void, ":bluetooth")                                                             \
    KEY(Microphone, void, ":microphone")                                                           \
    KEY(Images, PicturePath, ":images")                                                            \
    KEY(Debug, void, ":debug")                                                                     \
    KEY(UserMenu, void, ":userMenu")                                                               \
    KEY(DevExplorer, void, ":devExplorer")                                                         \
    KEY(DeviceMenu, DeviceId, ":deviceMenu")                                                       \
    KEY(DeviceSettings, DeviceId, ":deviceSettings")                                               \
    KEY(DeviceFiles, DeviceId, ":deviceFiles")                                                     \
    /* Pop-ups and pages the shared widgets open */                                                \
    KEY(OptionList, ChoiceSelectbox, ":optionList")                                                \
    KEY(SelectOption, ChoiceOptionSelector, ":selectOption")                                       \
    KEY(AudioFileSelect, ChoiceAudioFilebox, ":audioFileSelect")                                   \
    KEY(InputSelect, ChoiceSwitchItem, ":inputSelect")                                             \
    KEY(TextKeyboard, TextKeyboardRequest, ":textKeyboard")                                        \
    KEY(FileChoice, FileChoiceRequest, ":fileChoice")                                              \
    KEY(TrimModeSelect, TrimModeValue, ":trimModeSelect")                                          \
    KEY(Busy, void, ":busy")                                                                       \
    KEY(HelpPage, PagePath, ":helpPage")                                                           \
    /* Lua applications */                                                                         \
    KEY(LuaSelect, ChoiceLuaSelectbox, ":luaSelect")                                               \
    KEY(LuaAppScreen, LuaAppFormRequest, ":luaAppScreen")                                          \
    /* Menu pages of the main menu's groups */                                                     \
    KEY(ModelMenu, void, ":modelMenu")                                                             \
    KEY(HeliWizard, void, ":heliWizard")                                                           \
    KEY(FineTuningMenu, void, ":fineTuningMenu")                                                   \
    KEY(AdvancedMenu, void, ":advancedMenu")                                                       \
    KEY(TimersSensorsMenu, void, ":timersSensorsMenu")                                             \
    KEY(AppsMenu, void, ":appsMenu")                                                               \
    KEY(SystemMenu, void, ":systemMenu")                                                           \
    /* Model screens */                                                                            \
    KEY(SelectModel, SelectModelCaller, ":selectModel")                                            \
    KEY(NewModel, void, ":newModel")                                                               \
    KEY(BasicProps, EditedModel, ":basicProps")                                                    \
    KEY(FuncAssign, EditedModel, ":funcAssign")                                                    \
    KEY(ServoAssign, EditedModel, ":servoAssign")                                                  \
    KEY(ServoSetup, void, ":servoSetup")                                                           \
    KEY(ControlsChanged, void, ":controlsChanged")                                                 \
    KEY(ModelImage, EditedModel, ":modelImage")                                                    \
    KEY(ServoDetail, ServoSetupOwner, ":servoDetail")                                              \
    /* Fine tuning */                                                                              \
    KEY(SwashMix, EditedModel, ":swashMix")                                                        \
    KEY(FMode, void, ":fMode")                                                                     \
    KEY(DigiTrim, void, ":digiTrim")                                                               \
    KEY(FmTrim, void, ":fmTrim")                                                                   \
    KEY(DrExpo, void, ":drExpo")                                                                   \
    KEY(FuncCurve, void, ":funcCurve")                                                             \
    KEY(Gyro, void, ":gyro")                                                                       \
    KEY(Diff, void, ":diff")                                                                       \
    KEY(VTail, void, ":vTail")                                                                     \
    KEY(Ailevator, void, ":ailevator")                                                             \
    KEY(Delta, void, ":delta")                                                                     \
    KEY(Airbrake, void, ":airbrake")                                                               \
    KEY(Mixer, void, ":mixer")                                                                     \
    KEY(Trim, EditedModel, ":trim")                                                                \
    KEY(Vario, void, ":vario")                                                                     \
    KEY(ThroLimit, void, ":throLimit")                                                             \
    KEY(SnapRoll, void, ":snapRoll")                                                               \
    KEY(Governor, void, ":governor")                                                               \
    KEY(DigiTrimDetail, ModelItemRequest, ":digiTrimDetail")                                       \
    KEY(DrExpoEdit, ModelItemRequest, ":drExpoEdit")                                               \
    KEY(CurveEdit, ModelItemRequest, ":curveEdit")                                                 \
    KEY(MixerCurve, ModelItemRequest, ":mixerCurve")                                               \
    KEY(NewMix, NewMixRequest, ":newMix")                                                          \
    KEY(MixEdit, ModelItemRequest, ":mixEdit")                                                     \
    KEY(FlightModeCopy, ModelItemRequest, ":flightModeCopy")                                       \
    KEY(FlightModeVoice, ModelItemRequest, ":flightModeVoice")                                     \
    KEY(AileronFlapAdjust, EditedModel, ":aileronFlapAdjust")                                      \
    KEY(ElevatorAdjust, EditedModel, ":elevatorAdjust")                                            \
    KEY(ButterflyAdjust, EditedModel, ":butterflyAdjust")                                          \
    /* Advanced properties */                                                                      \
    KEY(OtherProps, void, ":otherProps")                                                           \
    KEY(Switches, ControlIndex, ":switches")                                                       \
    KEY(LogSw, void, ":logSw")                                                                     \
    KEY(SoundEvent, void, ":soundEvent")                                                           \
    KEY(Trainer, void, ":trainer")                                                                 \
    KEY(Sequencer, void, ":sequencer")                                                             \
    KEY(Accelerometer, void, ":accelerometer")                                                     \
    KEY(SoundControl, void, ":soundControl")                                                       \
    KEY(TelControl, void, ":telControl")                                                           \
    KEY(LogSwEdit, ListItemIndex, ":logSwEdit")                                                    \
    KEY(SequencerAdvanced, ListItemIndex, ":sequencerAdvanced")                                    \
    KEY(TelControlEdit, ListItemIndex, ":telControlEdit")                                          \
    KEY(RcSwitch, void, ":rcSwitch")                                                               \
    KEY(CommandOverview, CommandDescription, ":commandOverview")                                   \
    KEY(CommandEdit, ListItemIndex, ":commandEdit")                                                \
    KEY(VoiceCommands, void, ":voiceCommands")                                                     \
    KEY(VoiceKeyword, VoiceCommandIndex, ":voiceKeyword")                                          \
    KEY(VoiceKeywordSettings, DistancesHidden, ":voiceKeywordSettings")                            \
    /* Timers and sensors */                                                                       \
    KEY(Timers, void, ":timers")                                                                   \
    KEY(Alarms, void, ":alarms")                                                                   \
    KEY(TimerDetail, ListItemIndex, ":timerDetail")                                                \
    KEY(TimerOptions, void, ":timerOptions")                                                       \
    KEY(AlarmEdit, ListItemIndex, ":alarmEdit")                                                    \
    KEY(MorseAlarms, void, ":morseAlarms")                                                         \
    KEY(Sensors, void, ":sensors")                                                                 \
    KEY(DispSensors, void, ":dispSensors")                                                         \
    KEY(VoiceOutput, void, ":voiceOutput")                                                         \
    KEY(ServoTelemetry, void, ":servoTelemetry")                                                   \
    KEY(VoicePriority, EditedModel, ":voicePriority")                                              \
    KEY(VoiceOutputEdit, EditedModel, ":voiceOutputEdit")                                          \
    KEY(ServoTelemetryDetail, ListItemIndex, ":servoTelemetryDetail")                              \
    KEY(MainScreen, void, ":mainScreen")                                                           \
    KEY(TxStatus, EditedModel, ":txStatus")                                                        \
    /* Applications */                                                                             \
    KEY(AudioPlayer, void, ":audioPlayer")                                                         \
    KEY(Orvobox, void, ":orvobox")                                                                 \
    KEY(DataAnalyzer, void, ":dataAnalyzer")                                                       \
    KEY(DataGraph, DataGraphRequest, ":dataGraph")                                                 \
    KEY(LogFileSelect, LogFileTarget, ":logFileSelect")                                            \
    KEY(AnalyzerUnits, AnalyzerUnitsTarget, ":analyzerUnits")                                      \
    KEY(Games, void, ":games")                                                                     \
    KEY(LuaConsole, void, ":luaConsole")                                                           \
    KEY(Snake, void, ":snake")                                                                     \
    KEY(FallingBlocks, void, ":fallingBlocks")                                                     \
    KEY(Gomoku, void, ":gomoku")                                                                   \
    KEY(Chess, void, ":chess")                                                                     \
    KEY(AudioFiles, void, ":audioFiles")                                                           \
    KEY(FileBrowser, void, ":fileBrowser")                                                         \
    KEY(UserApps, void, ":userApps")                                                               \
    /* System */                                                                                   \
    KEY(Config, void, ":config")                                                                   \
    KEY(Inputs, void, ":inputs")                                                                   \
    KEY(InputsPage2, void, ":inputsPage2")                                                         \
    KEY(RxOutput, void, ":rxOutput")                                                               \
    KEY(ModelLock, ModelLockMode, ":modelLock")                                                    \
    KEY(SysSound, void, ":sysSound")                                                               \
    KEY(ServoTest, void, ":servoTest")                                                             \
    KEY(Usb, void, ":usb")                                                                         \
    KEY(Info, void, ":info")                                                                       \
    KEY(PowerLed, void, ":powerLed")                                                               \
    KEY(StickMode, void, ":stickMode")                                                             \
    KEY(LinkStats, void, ":linkStats")                                                             \
    KEY(BootMessage, void, ":bootMessage")                                                         \
    KEY(SoundVolume, void, ":soundVolume")

namespace form_key {

#define RCE_DECLARE_FORM_KEY(constant, Argument, keyName)                                          \
    inline constexpr FormKey<Argument> constant{keyName};
RCE_FORM_KEYS(RCE_DECLARE_FORM_KEY)
#undef RCE_DECLARE_FORM_KEY

#define RCE_LIST_FORM_KEY(constant, Argument, keyName) AnyFormKey(constant),
// Every key above, in order.
inline constexpr AnyFormKey All[] = {RCE_FORM_KEYS(RCE_LIST_FORM_KEY)};
#undef RCE_LIST_FORM_KEY

} // namespace form_key
