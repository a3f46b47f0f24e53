/*
 * Builds the list of outputs that a model's channels can be assigned to, as labels paired with
 * numeric codes, and picks the entry a channel's box starts on. The constructor runs the add
 * methods once in a fixed order, driven by the model's type and its servo counts, and then
 * collects the label pointers for a choice box. Labels, codes and pointers share one index, and
 * index 0 is the "no output" entry that failed lookups fall back to. The order carries meaning,
 * because initialOptionIndex hands out outputs by list position.
 */
#include "mainmenu/model/ServoOutputOptions.h"

#include "model/record/Model.h"
#include "platform/Locale.h"

namespace {

constexpr int NumberedLabelShort = 10; // shorter labels get a space before the number
// The tail tables below give this type no elevator and one rudder; addAeroSurfaces makes sure it
// has two ailerons at least.
constexpr int TailTypeDelta = 4;
constexpr int HeliSpirit = 1;
constexpr int SwashThreeServos = 0;
constexpr int SwashFourServos = 1;
constexpr int SwashMechanical = 2;

// Indexed by the model's wingType, as is the flap table: wing type 5 has 2 ailerons and 4 flaps.
// Both tables must keep the same length and order.
constexpr uint8_t AileronsByWing[] = {1, 2, 2, 2, 4, 2, 4};
constexpr uint8_t FlapsByWing[] = {0, 0, 1, 2, 2, 4, 4};
// Indexed by the model's tailType, as is the rudder table: tail type 3 has 2 elevators and 2
// rudders, type 5 has neither.
constexpr uint8_t ElevatorsByTail[] = {1, 2, 2, 2, 0, 0};
constexpr uint8_t RuddersByTail[] = {1, 0, 1, 2, 1, 0};

// An index outside the table counts as zero surfaces, so an unknown wing or tail type just leaves
// those outputs out. N is deduced from the array, so the bound follows the table when it grows.
template <int N> int tableValue(const uint8_t (&table)[N], int32_t index)
{
    return index >= 0 && index < N ? table[index] : 0;
}

// Channels 1..6 of a helicopter with an external flybarless unit.
constexpr int16_t FixedCodes[ServoOutputOptions::FixedChannels] = {
    OutputCode::Motor1,     OutputCode::Swash1,  OutputCode::Swash1 + 1,
    OutputCode::Swash1 + 2, OutputCode::HeliYaw, OutputCode::Gyro1};

// Text `name` followed by `suffix`.
String withSuffix(TextId name, const char* suffix)
{
    String label(appLocale().text(name));
    label.append(suffix);
    return label;
}

// The label of the model's function `id` unless it is empty, else text
// `fallback` followed by `suffix`.
String functionLabel(Model& model, int16_t id, TextId fallback, const char* suffix = "")
{
    const ModelFunction* function = model.findFunction(id);
    // The suffix goes on the fallback text alone; a label set in the model is used as it stands.
    return function && !function->label.isEmpty() ? String(function->label)
                                                  : withSuffix(fallback, suffix);
}

} // namespace

ServoOutputOptions::ServoOutputOptions(Model& model)
{
    // Must stay the first entry: indexOf and initialOptionIndex return 0 when nothing fits, and
    // that has to mean no output.
    add(appLocale().text(TextId::Ellipsis), OutputCode::None);
    addMotors(model);
    switch (model.modelType) {
    case Model::TypeAircraft:
        addAeroSurfaces(model);
        addGyros(model, model.globalOption(Model::OptGyro1));
        break;
    case Model::TypeHelicopter:
        addHeliOutputs(model);
        break;
    case Model::TypeMulticopter:
        addCopterOutputs(model);
        break;
    default:
        break;
    }
    addServoGroups(model);
    addUserFunctions(model);
    // The pointers refer to text held in labels_, so they are gathered after the last add. An
    // entry added later would have no name and could leave these pointers stale.
    for (const String& label : labels_) {
        names_.append(label.c_str());
    }
}

int16_t ServoOutputOptions::code(int index) const
{
    return index >= 0 && index < count() ? codes_[static_cast<uint16_t>(index)] : OutputCode::None;
}

int ServoOutputOptions::indexOf(int16_t code) const
{
    for (int i = 0; i < count(); ++i) {
        if (codes_[static_cast<uint16_t>(i)] == code) {
            return i;
        }
    }
    return 0;
}

void ServoOutputOptions::add(const String& label, int16_t code)
{
    // Both lists grow together, which keeps a label and its code at the same index.
    labels_.append(label);
    codes_.append(code);
}

void ServoOutputOptions::addNumbered(const String& label, int number, int16_t code)
{
    String numbered(label);
    // A label of length 9 becomes "label 1" with a space; one of length 10 gets the digit directly
    // after it, which keeps long entries short.
    if (numbered.utf8Length() < NumberedLabelShort) {
        numbered.append(' ');
    }
    numbered.appendFixed(number, 0);
    add(numbered, code);
}

void ServoOutputOptions::addMotors(Model& model)
{
    // Helicopters and multicopters show the plain throttle label; the other types number their
    // motors even when there is just one.
    const bool numbered =
        model.modelType != Model::TypeHelicopter && model.modelType != Model::TypeMulticopter;
    const TextId fallback = model.modelType == Model::TypeHelicopter    ? TextId::Throttle
                            : model.modelType == Model::TypeMulticopter ? TextId::Throttle671
                                                                        : TextId::Engine;
    const String label = functionLabel(model, FunctionId::Throttle, fallback);
    for (int m = 1; m <= model.motorCount; ++m) {
        // Motor codes are consecutive, so motor 1 gets Motor1 and motor 3 gets Motor1 + 2. A
        // motorCount of 0 adds nothing.
        const int16_t code = static_cast<int16_t>(OutputCode::Motor1 - 1 + m);
        if (numbered) {
            addNumbered(label, m, code);
        } else {
            add(label, code);
        }
    }
}

void ServoOutputOptions::addAeroSurfaces(Model& model)
{
    int ailerons = tableValue(AileronsByWing, model.wingType);
    // Wing type 0 lists one aileron, which this tail type raises to two; wings with 2 or 4 keep
    // their count.
    if (model.tailType == TailTypeDelta && ailerons < 2) {
        ailerons = 2;
    }
    const int flaps = tableValue(FlapsByWing, model.wingType);
    // The flaps are inserted after the first half of the ailerons. With 1 or 2 ailerons that is
    // after the first, with 4 it is after the second (3 / 2 + 1 = 2). Wing type 6 therefore lists
    // ailerons 1 and 2, flaps 1 to 4, then ailerons 3 and 4.
    const int flapsAfter = (ailerons - 1) / 2 + 1;
    const String aileron = functionLabel(model, FunctionId::Ailerons, TextId::Aileron);
    const String flap = functionLabel(model, FunctionId::Flaps, TextId::Flap);
    for (int a = 1; a <= ailerons; ++a) {
        const int16_t code = static_cast<int16_t>(OutputCode::Aileron1 - 1 + a);
        if (ailerons == 1) {
            add(aileron, code);
        } else {
            addNumbered(aileron, a, code);
        }
        if (a != flapsAfter) {
            continue;
        }
        for (int f = 1; f <= flaps; ++f) {
            const int16_t flapCode = static_cast<int16_t>(OutputCode::Flap1 - 1 + f);
            if (flaps == 1) {
                add(flap, flapCode);
            } else {
                addNumbered(flap, f, flapCode);
            }
        }
    }

    const int elevators = tableValue(ElevatorsByTail, model.tailType);
    const int rudders = tableValue(RuddersByTail, model.tailType);
    const String elevator = functionLabel(model, FunctionId::Elevator, TextId::Elevator);
    const String rudder = functionLabel(model, FunctionId::Rudder, TextId::Rudder);
    // Adds elevator e, numbered when the tail has two. It is a lambda because the two elevators
    // are added at different places, before and after the rudders.
    const auto addElevator = [&](int e) {
        const int16_t code = static_cast<int16_t>(OutputCode::Elevator1 - 1 + e);
        if (elevators == 2) {
            addNumbered(elevator, e, code);
        } else {
            add(elevator, code);
        }
    };
    if (elevators >= 1) {
        addElevator(1);
    }
    for (int r = 1; r <= rudders; ++r) {
        const int16_t code = static_cast<int16_t>(OutputCode::Rudder1 - 1 + r);
        if (rudders == 2) {
            addNumbered(rudder, r, code);
        } else {
            add(rudder, code);
        }
    }
    // The second elevator follows the rudders, so tail type 3 gives elevator 1, rudder 1, rudder
    // 2, elevator 2. Moving it would change which channel an automatic assignment gives it.
    if (elevators == 2) {
        addElevator(2);
    }
}

// The caller decides about the first gyro: helicopters always list it, other types when its option
// is set. Gyros 2 and 3 depend on their own options alone, so gyro 3 can be listed without gyro 2.
void ServoOutputOptions::addGyros(Model& model, bool first)
{
    if (first) {
        add(functionLabel(model, FunctionId::Gyro1, TextId::GyroSens), OutputCode::Gyro1);
    }
    if (model.globalOption(Model::OptGyro2)) {
        add(functionLabel(model, FunctionId::Gyro2, TextId::GyroSens, "2"), OutputCode::Gyro2);
    }
    if (model.globalOption(Model::OptGyro3)) {
        add(functionLabel(model, FunctionId::Gyro3, TextId::GyroSens, "3"), OutputCode::Gyro3);
    }
}

void ServoOutputOptions::addHeliOutputs(Model& model)
{
    const bool spirit = model.rotorDirection == HeliSpirit;
    // Servo-by-servo swash outputs apply when the rotor direction is not HeliSpirit. The suffixes
    // are in code order, so the entry at i gets Swash1 + i.
    if (!spirit && (model.swashType == SwashThreeServos || model.swashType == SwashFourServos)) {
        static constexpr const char* ThreeServos[] = {" (1F)", " (2L)", " (3R)"};
        static constexpr const char* FourServos[] = {" (1F)", " (2L)", " (3B)", " (4R)"};
        const bool four = model.swashType == SwashFourServos;
        const char* const* suffixes = four ? FourServos : ThreeServos;
        const int servos = four ? 4 : 3;
        for (int i = 0; i < servos; ++i) {
            add(withSuffix(TextId::Swash, suffixes[i]),
                static_cast<int16_t>(OutputCode::Swash1 + i));
        }
    } else if (spirit || model.swashType == SwashMechanical) {
        // Here the same three swash codes carry roll, elevator and collective instead of single
        // servos. With one motor, the entries from position 1 to 6 then match FixedCodes in order.
        // A swash type outside the known ones, without HeliSpirit, adds no swash output and goes
        // straight to yaw.
        add(functionLabel(model, FunctionId::HeliRoll, TextId::Roll), OutputCode::Swash1);
        add(functionLabel(model, FunctionId::HeliElevator, TextId::Elevator449),
            OutputCode::Swash1 + 1);
        add(functionLabel(model, FunctionId::Collective, TextId::Collective),
            OutputCode::Swash1 + 2);
    }
    add(functionLabel(model, FunctionId::HeliYaw, TextId::Yaw), OutputCode::HeliYaw);
    addGyros(model, true);
    if (model.globalOption(Model::OptGovernor)) {
        add(functionLabel(model, FunctionId::Governor, TextId::Governor), OutputCode::Governor);
    }
}

void ServoOutputOptions::addCopterOutputs(Model& model)
{
    // Multicopters reuse the aeroplane's aileron, elevator and rudder functions and codes; just
    // the fallback names differ.
    add(functionLabel(model, FunctionId::Ailerons, TextId::Roll668), OutputCode::Aileron1);
    add(functionLabel(model, FunctionId::Elevator, TextId::Pitch669), OutputCode::Elevator1);
    add(functionLabel(model, FunctionId::Rudder, TextId::Yaw670), OutputCode::Rudder1);
    add(functionLabel(model, FunctionId::Mode, TextId::Mode), OutputCode::CopterMode);
    addGyros(model, model.globalOption(Model::OptGyro1));
    // Any mode but 0 offers roll and pitch, and mode 2 adds yaw. The three codes follow on from
    // GimbalRoll.
    if (model.gimbalMode != 0) {
        add(functionLabel(model, FunctionId::GimbalRoll, TextId::Gimbal, " R"),
            OutputCode::GimbalRoll);
        add(functionLabel(model, FunctionId::GimbalPitch, TextId::Gimbal, " P"),
            OutputCode::GimbalRoll + 1);
    }
    if (model.gimbalMode == 2) {
        add(functionLabel(model, FunctionId::GimbalYaw, TextId::Gimbal, " Y"),
            OutputCode::GimbalRoll + 2);
    }
}

void ServoOutputOptions::addServoGroups(Model& model)
{
    const String gear = functionLabel(model, FunctionId::Gear, TextId::Gear);
    // Gear and airbrake servos are numbered even when there is a single one, and a count of 0 adds
    // none.
    for (int g = 1; g <= model.gearServoCount; ++g) {
        addNumbered(gear, g, static_cast<int16_t>(OutputCode::Gear1 - 1 + g));
    }
    const String airbrake = functionLabel(model, FunctionId::Airbrake, TextId::Airbrake);
    for (int b = 1; b <= model.airbrakeServoCount; ++b) {
        addNumbered(airbrake, b, static_cast<int16_t>(OutputCode::Airbrake1 - 1 + b));
    }
}

void ServoOutputOptions::addUserFunctions(Model& model)
{
    for (const ModelFunction& function : model.functions) {
        if (function.id >= FunctionId::FirstUser && function.id <= FunctionId::LastUser) {
            // A user function left unnamed is offered under its short name.
            add(function.label.isEmpty() ? String(functionShortName(function.id))
                                         : String(function.label),
                static_cast<int16_t>(function.id + OutputCode::UserOffset));
        }
    }
}

int16_t fixedChannelCode(const Model& model, int channel)
{
    // The range test must come before the table lookup; a channel past the sixth, or another kind
    // of model, stays free to choose.
    if (model.modelType != Model::TypeHelicopter || model.rotorDirection != HeliSpirit ||
        channel < 0 || channel >= ServoOutputOptions::FixedChannels) {
        return OutputCode::None;
    }
    return FixedCodes[channel];
}

int initialOptionIndex(const ServoOutputOptions& options, int16_t code, int channel, bool wizard,
                       bool automatic)
{
    // An automatic assignment ignores the stored code, while the new-model sequence keeps a code
    // that is already 0 or more.
    const bool sequential = automatic || (wizard && code < 0);
    if (!sequential) {
        return options.indexOf(code);
    }
    // Position 0 is the empty entry, so channels start at 1. In a list of 7 entries channel index
    // 5 takes option 6, and index 6 gets 0 because position 7 is past the end.
    const int position = channel + 1;
    return position < options.count() ? position : 0;
}
