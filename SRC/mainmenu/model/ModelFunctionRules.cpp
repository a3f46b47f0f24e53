#include "mainmenu/model/ModelFunctionRules.h"

#include "model/Config.h"
#include "model/Model.h"
#include "model/ModelEdit.h"
#include "platform/Locale.h"

namespace {

constexpr int GyroLabelLength = 9; // the gyro text is cut to this before its digit
constexpr int16_t SwitchThreshold = 4000;

// When a rule's function belongs to the model.
enum class When : uint8_t
{
    Always,
    Never,
    HasTail,   // "Tail-Type" is not 5
    Motors,    // "Motor-Count" > 0
    Flaps,     // "Wing-Type" > 1
    Airbrakes, // "Airbrake-Servos" > 0
    Gears,     // "Gear-Servos" > 0
    Gyro1,
    Gyro2,
    Gyro3,
    Governor,
    Gimbal,      // "Gimbal" not 0
    GimbalThree, // "Gimbal" 2
};

// How a rule sets up the function's control.
enum class Setup : uint8_t
{
    Default,            // the default control of `controlOf`, full range
    Threshold,          // the same with threshold 4000
    Gear,               // the same, used as a switch (not proportional)
    NoControl,          // no control, full range
    NoControlThreshold, // the same with threshold 4000
};

// One function of a type's rule: present with `setup` when `when` holds,
// else removed when `removeOtherwise` is set.
struct FunctionRule
{
    int16_t id;
    When when;
    bool removeOtherwise;
    Setup setup;
    int16_t controlOf;
    int16_t labelText;
    const char* suffix = nullptr; // appended to the label
    int8_t cut = 0;               // label padded or cut to this many characters first
};

constexpr FunctionRule GyroRules[] = {
    {FunctionId::Gyro1, When::Gyro1, true, Setup::Threshold, FunctionId::Gyro1, 300},
    {FunctionId::Gyro2, When::Gyro2, true, Setup::NoControlThreshold, 0, 300, "2", GyroLabelLength},
    {FunctionId::Gyro3, When::Gyro3, true, Setup::NoControlThreshold, 0, 300, "3", GyroLabelLength},
};

constexpr FunctionRule GearRule = {FunctionId::Gear, When::Gears,      false,
                                   Setup::Gear,      FunctionId::Gear, 113};

constexpr FunctionRule AeroRules[] = {
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, 107},
    {FunctionId::Elevator, When::HasTail, false, Setup::Default, FunctionId::Elevator, 108},
    {FunctionId::Rudder, When::HasTail, false, Setup::Default, FunctionId::Rudder, 109},
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle, 110},
    {FunctionId::Flaps, When::Flaps, false, Setup::Default, FunctionId::Flaps, 112},
    {FunctionId::Airbrake, When::Airbrakes, false, Setup::Default, FunctionId::Airbrake, 111},
    GearRule,
    GyroRules[0],
    GyroRules[1],
    GyroRules[2],
};

constexpr FunctionRule HeliRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle, 110},
    {FunctionId::Collective, When::Always, false, Setup::Default, FunctionId::Throttle, 297},
    {FunctionId::HeliRoll, When::Always, false, Setup::Default, FunctionId::Ailerons, 296},
    {FunctionId::HeliElevator, When::Always, false, Setup::Default, FunctionId::Elevator, 449},
    {FunctionId::HeliYaw, When::Always, false, Setup::Default, FunctionId::Rudder, 298},
    {FunctionId::Gyro1, When::Always, false, Setup::Threshold, FunctionId::Gyro1, 300},
    GyroRules[1],
    GyroRules[2],
    {FunctionId::Governor, When::Governor, true, Setup::Threshold, FunctionId::Governor, 341},
};

constexpr FunctionRule CopterRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle, 671},
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, 668},
    {FunctionId::Elevator, When::Always, false, Setup::Default, FunctionId::Elevator, 669},
    {FunctionId::Rudder, When::Always, false, Setup::Default, FunctionId::Rudder, 670},
    GearRule,
    GyroRules[0],
    GyroRules[1],
    GyroRules[2],
    {FunctionId::Mode, When::Always, false, Setup::NoControl, 0, 38},
    {FunctionId::GimbalRoll, When::Gimbal, true, Setup::NoControl, 0, 618, " R"},
    {FunctionId::GimbalPitch, When::Gimbal, true, Setup::NoControl, 0, 618, " P"},
    {FunctionId::GimbalYaw, When::GimbalThree, true, Setup::NoControl, 0, 618, " Y"},
};

constexpr FunctionRule GeneralRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle, 122},
};

// The automatic assignment: the same shape, the label is never touched.
constexpr FunctionRule GyroResets[] = {
    {FunctionId::Gyro1, When::Gyro1, true, Setup::Threshold, FunctionId::Gyro1, NoLabelText},
    {FunctionId::Gyro2, When::Gyro2, true, Setup::NoControlThreshold, 0, NoLabelText},
    {FunctionId::Gyro3, When::Gyro3, true, Setup::Threshold, FunctionId::Gyro3, NoLabelText},
};

constexpr FunctionRule GearReset = {FunctionId::Gear, When::Gears,      true,
                                    Setup::Threshold, FunctionId::Gear, NoLabelText};

constexpr FunctionRule AeroResets[] = {
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, NoLabelText},
    {FunctionId::Elevator, When::HasTail, true, Setup::Default, FunctionId::Elevator, NoLabelText},
    {FunctionId::Rudder, When::HasTail, true, Setup::Default, FunctionId::Rudder, NoLabelText},
    {FunctionId::Throttle, When::Motors, true, Setup::Default, FunctionId::Throttle, NoLabelText},
    {FunctionId::Flaps, When::Flaps, true, Setup::Default, FunctionId::Flaps, NoLabelText},
    {FunctionId::Airbrake, When::Airbrakes, true, Setup::Default, FunctionId::Airbrake,
     NoLabelText},
    GearReset,
    GyroResets[0],
    GyroResets[1],
    GyroResets[2],
};

constexpr FunctionRule HeliResets[] = {
    {FunctionId::Throttle, When::Always, false, Setup::Default, FunctionId::Throttle, NoLabelText},
    {FunctionId::Collective, When::Always, false, Setup::Default, FunctionId::Throttle,
     NoLabelText},
    {FunctionId::HeliRoll, When::Always, false, Setup::Default, FunctionId::Ailerons, NoLabelText},
    {FunctionId::HeliElevator, When::Always, false, Setup::Default, FunctionId::Elevator,
     NoLabelText},
    {FunctionId::HeliYaw, When::Always, false, Setup::Default, FunctionId::Rudder, NoLabelText},
    {FunctionId::Gear, When::Never, true, Setup::Threshold, FunctionId::Gear, NoLabelText},
    {FunctionId::Gyro1, When::Always, false, Setup::Threshold, FunctionId::Gyro1, NoLabelText},
    GyroResets[1],
    GyroResets[2],
    {FunctionId::Governor, When::Governor, true, Setup::Threshold, FunctionId::Governor,
     NoLabelText},
};

constexpr FunctionRule CopterResets[] = {
    {FunctionId::Throttle, When::Always, false, Setup::Default, FunctionId::Throttle, NoLabelText},
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, NoLabelText},
    {FunctionId::Elevator, When::Always, false, Setup::Default, FunctionId::Elevator, NoLabelText},
    {FunctionId::Rudder, When::Always, false, Setup::Default, FunctionId::Rudder, NoLabelText},
    GearReset,
    GyroResets[0],
    GyroResets[1],
    GyroResets[2],
    {FunctionId::Mode, When::Always, false, Setup::NoControl, 0, NoLabelText},
    {FunctionId::GimbalRoll, When::Always, false, Setup::NoControl, 0, NoLabelText},
    {FunctionId::GimbalPitch, When::Always, false, Setup::NoControl, 0, NoLabelText},
    {FunctionId::GimbalYaw, When::Always, false, Setup::NoControl, 0, NoLabelText},
};

constexpr FunctionRule GeneralResets[] = {
    {FunctionId::Throttle, When::Motors, true, Setup::Default, FunctionId::Throttle, NoLabelText},
};

struct RuleSet
{
    const FunctionRule* rules;
    int count;
};

template <int N> constexpr RuleSet ruleSet(const FunctionRule (&rules)[N])
{
    return {rules, N};
}

RuleSet fixedRules(const Model& model)
{
    switch (model.modelType) {
    case Model::TypeAircraft:
        return ruleSet(AeroRules);
    case Model::TypeHelicopter:
        return ruleSet(HeliRules);
    case Model::TypeMulticopter:
        return ruleSet(CopterRules);
    default:
        return ruleSet(GeneralRules);
    }
}

RuleSet resetRules(const Model& model)
{
    switch (model.modelType) {
    case Model::TypeAircraft:
        return ruleSet(AeroResets);
    case Model::TypeHelicopter:
        return ruleSet(HeliResets);
    case Model::TypeMulticopter:
        return ruleSet(CopterResets);
    default:
        return ruleSet(GeneralResets);
    }
}

constexpr int TailTypeNone = 5;

bool holds(const Model& model, When when)
{
    switch (when) {
    case When::Always:
        return true;
    case When::Never:
        return false;
    case When::HasTail:
        return model.tailType != TailTypeNone;
    case When::Motors:
        return model.motorCount > 0;
    case When::Flaps:
        return model.wingType > 1;
    case When::Airbrakes:
        return model.airbrakeServoCount > 0;
    case When::Gears:
        return model.gearServoCount > 0;
    case When::Gyro1:
        return model.globalOption(Model::OptGyro1);
    case When::Gyro2:
        return model.globalOption(Model::OptGyro2);
    case When::Gyro3:
        return model.globalOption(Model::OptGyro3);
    case When::Governor:
        return model.globalOption(Model::OptGovernor);
    case When::Gimbal:
        return model.gimbalMode != 0;
    case When::GimbalThree:
        return model.gimbalMode == 2;
    }
    return false;
}

// The default control of function `controlOf`, proportional, full range.
void assignDefaultControl(SwitchItem& control, int16_t controlOf)
{
    const int index = appConfig().controlForFunction(controlOf);
    const PhysicalControl* entry = appConfig().controls.at(index);
    control.assignProportional(static_cast<uint8_t>(index), entry ? entry->id : 0);
    control.flags |= SwitchItem::FlagFullRange;
}

void assignNoControl(SwitchItem& control)
{
    control.assignProportional(SwitchItem::NoInput, 0);
    control.flags |= SwitchItem::FlagFullRange;
}

void applySetup(SwitchItem& control, Setup setup, int16_t controlOf)
{
    switch (setup) {
    case Setup::Default:
    case Setup::Threshold:
        assignDefaultControl(control, controlOf);
        break;
    case Setup::Gear:
        assignDefaultControl(control, controlOf);
        control.flags &= ~(SwitchItem::FlagProportional | SwitchItem::FlagProportionalAllowed);
        break;
    case Setup::NoControl:
    case Setup::NoControlThreshold:
        assignNoControl(control);
        break;
    }
    if (setup == Setup::Threshold || setup == Setup::Gear || setup == Setup::NoControlThreshold) {
        control.threshold = SwitchItem::ValueMax;
    }
}

void setLabel(ModelFunction& function, const FunctionRule& rule)
{
    if (rule.labelText >= NoLabelText) {
        return;
    }
    String label(appLocale().text(rule.labelText));
    if (rule.cut > 0) {
        label.padTo(rule.cut, true, ' ');
    }
    if (rule.suffix) {
        label.append(rule.suffix);
    }
    function.label = label;
}

// Writes trim `trim` of every flight mode in use for function `function`
// (none: 0).
void resetTrim(Model& model, int trim, const ModelFunction* function)
{
    constexpr uint8_t SingleSidedMode = 2 << DigitalTrim::ModeShift;
    const int16_t id = function ? function->id : FunctionId::None;
    const bool singleSided =
        id == FunctionId::Throttle && (model.modelType != Model::TypeGeneral ||
                                       (model.modelFlags & Model::FlagSingleMotorDirection) != 0);
    for (int m = 0; m < model.flightModeCount && m < FlightMode::MaxModes; ++m) {
        DigitalTrim& record = model.flightModes[m].digitalTrims[trim];
        record = DigitalTrim();
        record.functionId = id;
        record.bits = singleSided ? SingleSidedMode : 0;
    }
}

constexpr int StickCount = 4;

// Runs `present` for every rule whose condition holds and removes the
// functions of the others that say so.
template <typename Present> void applyRules(Model& model, RuleSet set, Present present)
{
    for (int i = 0; i < set.count; ++i) {
        const FunctionRule& rule = set.rules[i];
        if (holds(model, rule.when)) {
            present(rule);
        } else if (rule.removeOtherwise) {
            model.deleteFunction(rule.id);
        }
    }
}

} // namespace

void initDefaultFunction(ModelFunction& function, int16_t id, int labelText, int16_t controlOf)
{
    function.id = id;
    assignDefaultControl(function.control, controlOf > 0 ? controlOf : id);
    if (labelText < NoLabelText) {
        function.label = appLocale().text(labelText);
    }
}

void initFunctionNoControl(ModelFunction& function, int16_t id, int labelText)
{
    function.id = id;
    assignNoControl(function.control);
    if (labelText < NoLabelText) {
        function.label = appLocale().text(labelText);
    }
}

void ensureModelFunctions(Model& model)
{
    ModelEdit edit(model);
    applyRules(model, fixedRules(model), [&model](const FunctionRule& rule) {
        if (model.hasFunction(rule.id)) {
            return;
        }
        ModelFunction function(rule.id);
        applySetup(function.control, rule.setup, rule.controlOf);
        setLabel(function, rule);
        model.addFunction(function);
    });
    edit.markChanged();
}

void autoAssignFunctions(Model& model)
{
    {
        ModelEdit edit(model);
        applyRules(model, resetRules(model), [&model](const FunctionRule& rule) {
            if (ModelFunction* function = model.findFunction(rule.id)) {
                applySetup(function->control, rule.setup, rule.controlOf);
            }
        });
        edit.markChanged();
    }
    ModelEdit edit(model);
    for (int trim = 0; trim < DigitalTrim::Count; ++trim) {
        const int index = trim < StickCount ? model.functionIndexForStick(trim) : -1;
        resetTrim(model, trim, index >= 0 ? model.function(index) : nullptr);
    }
    edit.markChanged();
}
