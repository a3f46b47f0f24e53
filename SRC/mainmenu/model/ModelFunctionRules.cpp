/*
 * Decides from a model's type and equipment which fixed functions it has and which control drives
 * each. Two families of tables, one for completing a model and one for automatic assignment, go
 * through the same applyRules(), which hands a rule that holds to the caller's action and
 * otherwise deletes the function if the rule says so. Completing adds only what is absent;
 * automatic assignment resets only what is present and then rewrites the digital trims of the
 * flight modes. Both run under a ModelEdit and mark the model as changed.
 */
#include "mainmenu/model/ModelFunctionRules.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int GyroLabelLength = 9; // the gyro text is cut to this before its digit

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
    std::optional<TextId> label;  // none: the label is left as it is
    const char* suffix = nullptr; // appended to the label
    int8_t cut = 0;               // label padded or cut to this many characters first
};

// Gyro 1 takes a default control, gyros 2 and 3 start with none. Each is removed when its option
// is off.
constexpr FunctionRule GyroRules[] = {
    {FunctionId::Gyro1, When::Gyro1, true, Setup::Threshold, FunctionId::Gyro1, TextId::GyroSens},
    {FunctionId::Gyro2, When::Gyro2, true, Setup::NoControlThreshold, 0, TextId::GyroSens, "2",
     GyroLabelLength},
    {FunctionId::Gyro3, When::Gyro3, true, Setup::NoControlThreshold, 0, TextId::GyroSens, "3",
     GyroLabelLength},
};

// Shared by aircraft and multicopters. Without gear servos an existing gear function is kept here,
// whereas GearReset removes it.
constexpr FunctionRule GearRule = {FunctionId::Gear, When::Gears,      false,
                                   Setup::Gear,      FunctionId::Gear, TextId::Gear};

// Only the gyros are removed when their condition fails. A tail type of 5 therefore creates no
// elevator or rudder but leaves existing ones alone.
constexpr FunctionRule AeroRules[] = {
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons,
     TextId::Ailerons},
    {FunctionId::Elevator, When::HasTail, false, Setup::Default, FunctionId::Elevator,
     TextId::Elevator},
    {FunctionId::Rudder, When::HasTail, false, Setup::Default, FunctionId::Rudder, TextId::Rudder},
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle,
     TextId::Throttle},
    {FunctionId::Flaps, When::Flaps, false, Setup::Default, FunctionId::Flaps, TextId::Flaps},
    {FunctionId::Airbrake, When::Airbrakes, false, Setup::Default, FunctionId::Airbrake,
     TextId::Airbrake},
    GearRule,
    GyroRules[0],
    GyroRules[1],
    GyroRules[2],
};

// Pitch and throttle both start on the throttle's default control. Gyro 1 is present whatever its
// option says, which is why GyroRules[0] is not used here.
constexpr FunctionRule HeliRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle,
     TextId::Throttle},
    {FunctionId::Collective, When::Always, false, Setup::Default, FunctionId::Throttle,
     TextId::Pitch},
    {FunctionId::HeliRoll, When::Always, false, Setup::Default, FunctionId::Ailerons, TextId::Roll},
    {FunctionId::HeliElevator, When::Always, false, Setup::Default, FunctionId::Elevator,
     TextId::Elevator449},
    {FunctionId::HeliYaw, When::Always, false, Setup::Default, FunctionId::Rudder, TextId::Yaw},
    {FunctionId::Gyro1, When::Always, false, Setup::Threshold, FunctionId::Gyro1, TextId::GyroSens},
    GyroRules[1],
    GyroRules[2],
    {FunctionId::Governor, When::Governor, true, Setup::Threshold, FunctionId::Governor,
     TextId::Governor},
};

// Roll, pitch and yaw reuse the aircraft's aileron, elevator and rudder ids under other labels. A
// gimbal mode of 1 gives the R and P functions, 2 adds Y, and 0 removes all three.
constexpr FunctionRule CopterRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle,
     TextId::Throttle671},
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons,
     TextId::Roll668},
    {FunctionId::Elevator, When::Always, false, Setup::Default, FunctionId::Elevator,
     TextId::Pitch669},
    {FunctionId::Rudder, When::Always, false, Setup::Default, FunctionId::Rudder, TextId::Yaw670},
    GearRule,
    GyroRules[0],
    GyroRules[1],
    GyroRules[2],
    {FunctionId::Mode, When::Always, false, Setup::NoControl, 0, TextId::Mode},
    {FunctionId::GimbalRoll, When::Gimbal, true, Setup::NoControl, 0, TextId::Gimbal, " R"},
    {FunctionId::GimbalPitch, When::Gimbal, true, Setup::NoControl, 0, TextId::Gimbal, " P"},
    {FunctionId::GimbalYaw, When::GimbalThree, true, Setup::NoControl, 0, TextId::Gimbal, " Y"},
};

constexpr FunctionRule GeneralRules[] = {
    {FunctionId::Throttle, When::Motors, false, Setup::Default, FunctionId::Throttle,
     TextId::Engine},
};

// The automatic assignment: the same shape, the label is never touched.
constexpr FunctionRule GyroResets[] = {
    {FunctionId::Gyro1, When::Gyro1, true, Setup::Threshold, FunctionId::Gyro1, std::nullopt},
    {FunctionId::Gyro2, When::Gyro2, true, Setup::NoControlThreshold, 0, std::nullopt},
    {FunctionId::Gyro3, When::Gyro3, true, Setup::Threshold, FunctionId::Gyro3, std::nullopt},
};

// Unlike GearRule it removes the function when there are no gear servos.
constexpr FunctionRule GearReset = {FunctionId::Gear, When::Gears,      true,
                                    Setup::Threshold, FunctionId::Gear, std::nullopt};

// Conditions that only hold back creation in AeroRules cause removal here: with a motor count of 0
// automatic assignment deletes the throttle function.
constexpr FunctionRule AeroResets[] = {
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, std::nullopt},
    {FunctionId::Elevator, When::HasTail, true, Setup::Default, FunctionId::Elevator, std::nullopt},
    {FunctionId::Rudder, When::HasTail, true, Setup::Default, FunctionId::Rudder, std::nullopt},
    {FunctionId::Throttle, When::Motors, true, Setup::Default, FunctionId::Throttle, std::nullopt},
    {FunctionId::Flaps, When::Flaps, true, Setup::Default, FunctionId::Flaps, std::nullopt},
    {FunctionId::Airbrake, When::Airbrakes, true, Setup::Default, FunctionId::Airbrake,
     std::nullopt},
    GearReset,
    GyroResets[0],
    GyroResets[1],
    GyroResets[2],
};

// A rule that holds means "reset if present", since automatic assignment creates nothing. The gear
// rule can never hold, so a helicopter's gear function is removed each time.
constexpr FunctionRule HeliResets[] = {
    {FunctionId::Throttle, When::Always, false, Setup::Default, FunctionId::Throttle, std::nullopt},
    {FunctionId::Collective, When::Always, false, Setup::Default, FunctionId::Throttle,
     std::nullopt},
    {FunctionId::HeliRoll, When::Always, false, Setup::Default, FunctionId::Ailerons, std::nullopt},
    {FunctionId::HeliElevator, When::Always, false, Setup::Default, FunctionId::Elevator,
     std::nullopt},
    {FunctionId::HeliYaw, When::Always, false, Setup::Default, FunctionId::Rudder, std::nullopt},
    {FunctionId::Gear, When::Never, true, Setup::Threshold, FunctionId::Gear, std::nullopt},
    {FunctionId::Gyro1, When::Always, false, Setup::Threshold, FunctionId::Gyro1, std::nullopt},
    GyroResets[1],
    GyroResets[2],
    {FunctionId::Governor, When::Governor, true, Setup::Threshold, FunctionId::Governor,
     std::nullopt},
};

// The gimbal entries do not ask for the gimbal mode, so existing gimbal functions have their
// control taken away but are not deleted.
constexpr FunctionRule CopterResets[] = {
    {FunctionId::Throttle, When::Always, false, Setup::Default, FunctionId::Throttle, std::nullopt},
    {FunctionId::Ailerons, When::Always, false, Setup::Default, FunctionId::Ailerons, std::nullopt},
    {FunctionId::Elevator, When::Always, false, Setup::Default, FunctionId::Elevator, std::nullopt},
    {FunctionId::Rudder, When::Always, false, Setup::Default, FunctionId::Rudder, std::nullopt},
    GearReset,
    GyroResets[0],
    GyroResets[1],
    GyroResets[2],
    {FunctionId::Mode, When::Always, false, Setup::NoControl, 0, std::nullopt},
    {FunctionId::GimbalRoll, When::Always, false, Setup::NoControl, 0, std::nullopt},
    {FunctionId::GimbalPitch, When::Always, false, Setup::NoControl, 0, std::nullopt},
    {FunctionId::GimbalYaw, When::Always, false, Setup::NoControl, 0, std::nullopt},
};

constexpr FunctionRule GeneralResets[] = {
    {FunctionId::Throttle, When::Motors, true, Setup::Default, FunctionId::Throttle, std::nullopt},
};

struct RuleSet
{
    const FunctionRule* rules;
    int count;
};

// The length is deduced from the array, so a table can grow without a count to keep in step.
template <int N> constexpr RuleSet ruleSet(const FunctionRule (&rules)[N])
{
    return {rules, N};
}

// Types without a table of their own, the general type included, get the general rules.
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

// Each condition is read from the model as it is at the call, so the equipment fields must be set
// before the rules run. A value outside the enumeration counts as not holding.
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
    // The control is stored both by its index in the control list and by its id; the id is 0 when
    // the list has no entry at that index.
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
        // With both flags cleared the control acts as a switch, and proportional use is no longer
        // allowed for it either.
        control.flags &= ~(SwitchItem::FlagProportional | SwitchItem::FlagProportionalAllowed);
        break;
    case Setup::NoControl:
    case Setup::NoControlThreshold:
        assignNoControl(control);
        break;
    }
    // Written after the assignment, and only for these three setups; the other two leave the
    // threshold as the assignment left it.
    if (setup == Setup::Threshold || setup == Setup::Gear || setup == Setup::NoControlThreshold) {
        control.threshold = SwitchItem::ValueMax;
    }
}

void setLabel(ModelFunction& function, const FunctionRule& rule)
{
    if (!rule.label) {
        return;
    }
    String label(appLocale().text(*rule.label));
    // Cutting before the suffix is added keeps the digit: a gyro text of 12 characters becomes 9
    // plus "2", 10 in all, and a shorter one is first filled with blanks to 9. The gimbal rules
    // have no cut, so " R" follows the full text.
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
    // The throttle's trim is single-sided for aircraft, helicopters and multicopters, and for the
    // general type only with the single motor direction flag. Other functions, and a trim without
    // a function, get mode bits of 0.
    const bool singleSided =
        id == FunctionId::Throttle && (model.modelType != Model::TypeGeneral ||
                                       (model.modelFlags & Model::FlagSingleMotorDirection) != 0);
    // The second limit keeps a count larger than the array from running past its end.
    for (int m = 0; m < model.flightModeCount && m < FlightMode::MaxModes; ++m) {
        DigitalTrim& record = model.flightModes[m].digitalTrims[trim];
        // Starting from a fresh record drops everything the trim held before, not just its
        // function.
        record = DigitalTrim();
        record.functionId = id;
        record.bits = singleSided ? SingleSidedMode : 0;
    }
}

// Trims 0 to 3 follow the function on their stick; those above are left without a function.
constexpr int StickCount = 4;

// Runs `present` for every rule whose condition holds and removes the
// functions of the others that say so.
template <typename Present> void applyRules(Model& model, RuleSet set, Present present)
{
    // No edit is opened here; both callers hold one around the whole run.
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

// A controlOf of 0 or less means the function's own default control. A positive one borrows that
// of another function, as the helicopter's pitch does in the tables with the throttle's. Without a
// label the present one is kept.
void initDefaultFunction(ModelFunction& function, int16_t id, std::optional<TextId> label,
                         int16_t controlOf)
{
    function.id = id;
    assignDefaultControl(function.control, controlOf > 0 ? controlOf : id);
    if (label) {
        function.label = appLocale().text(*label);
    }
}

void initFunctionNoControl(ModelFunction& function, int16_t id, std::optional<TextId> label)
{
    function.id = id;
    assignNoControl(function.control);
    if (label) {
        function.label = appLocale().text(*label);
    }
}

void ensureModelFunctions(Model& model)
{
    ModelEdit edit(model);
    applyRules(model, fixedRules(model), [&model](const FunctionRule& rule) {
        // An existing function keeps its control and label, so a second call on an unchanged model
        // adds nothing.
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

// Resets the controls first and the trims second, each step under its own edit. The order matters:
// the rules can delete functions and change controls, and the stick lookup has to work on the
// result.
void autoAssignFunctions(Model& model)
{
    {
        ModelEdit edit(model);
        applyRules(model, resetRules(model), [&model](const FunctionRule& rule) {
            // Absent functions are skipped, not created; that is left to ensureModelFunctions().
            if (ModelFunction* function = model.findFunction(rule.id)) {
                applySetup(function->control, rule.setup, rule.controlOf);
            }
        });
        edit.markChanged();
    }
    ModelEdit edit(model);
    for (int trim = 0; trim < DigitalTrim::Count; ++trim) {
        // An index below 0 becomes a null function, so the trim is written with function None in
        // the flight modes in use.
        const int index = trim < StickCount ? model.functionIndexForStick(trim) : -1;
        resetTrim(model, trim, index >= 0 ? model.function(index) : nullptr);
    }
    edit.markChanged();
}
