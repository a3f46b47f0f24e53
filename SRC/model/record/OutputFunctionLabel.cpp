/*
 * Builds the text that names an output code and appends it to the caller's string, followed by the
 * channel number in brackets. Codes whose naming depends on user functions, the model type or the
 * swash settings go through a chain of branches; the others are looked up in two tables, one for
 * stick surfaces and one for codes named alike on all model types. Where a name comes from a model
 * function, its non-empty label wins over the fallback text. A code that matches nothing adds only
 * the bracketed number.
 */
#include "model/record/Model.h"
#include "model/record/OutputCodes.h"
#include "model/tick/SwashMixer.h"
#include "platform/Locale.h"

namespace {

constexpr uint16_t PaddedBelow = 10; // shorter names get a space before the number
constexpr int GyroNameLength = 10;
// Value of rotorDirection at which the swash codes carry the roll, elevator and collective names
// even when swashType is not Unmixed.
constexpr uint8_t HeliExternalSystem = 1;

enum class Number : uint8_t
{
    None,   // the name alone
    Spaced, // a space, then the number
    Padded, // a space only when the name is short, then the number
};

// One range of codes with a common name and numbering.
struct LabelRange
{
    int16_t first;
    int16_t last;
    int16_t functionId; // 0: no function name
    TextId text;        // fallback text
    Number number;
};

// With the limit of 10, a Padded name of length 6 gives "Engine 1", while one of length 10 or more
// gets the digit directly behind it. Number::None ignores the value, so callers may pass one
// regardless.
void appendNumbered(String& out, const String& name, Number number, int value)
{
    out.append(name);
    if (number == Number::None)
        return;
    if (number == Number::Spaced || name.utf8Length() < PaddedBelow)
        out.append(' ');
    out.appendFixed(value, 0);
}

// Codes whose label does not depend on the model type beyond the name.
constexpr LabelRange CommonRanges[] = {
    {OutputCode::Flap1, OutputCode::Flap1 + 3, 0, TextId::Flap, Number::Spaced},
    {OutputCode::Gear1, OutputCode::Gear1 + 3, FunctionId::Gear, TextId::Gear, Number::Padded},
    {OutputCode::Airbrake1, OutputCode::Airbrake1 + 1, FunctionId::Airbrake, TextId::Airbrake,
     Number::Padded},
    {OutputCode::HeliYaw, OutputCode::HeliYaw, FunctionId::HeliYaw, TextId::Yaw, Number::None},
    {OutputCode::Governor, OutputCode::Governor, FunctionId::Governor, TextId::Governor,
     Number::None},
    {OutputCode::Gyro1, OutputCode::Gyro1, FunctionId::Gyro1, TextId::GyroSens, Number::None},
    {OutputCode::CopterMode, OutputCode::CopterMode, FunctionId::Mode, TextId::Mode, Number::None},
};

// The copter's and the other types' names of the stick surfaces and motors.
struct TypedRange
{
    int16_t first;
    int16_t last;
    int16_t functionId;
    TextId copterText;
    TextId otherText;
    // False makes non-copter models number the fallback text and ignore the function's label;
    // copters use the label in either case.
    bool otherUsesFunction;
};

constexpr TypedRange SurfaceRanges[] = {
    {OutputCode::Aileron1, OutputCode::Aileron1 + 3, FunctionId::Ailerons, TextId::Roll668,
     TextId::Aileron, false},
    {OutputCode::Rudder1, OutputCode::Rudder1 + 1, FunctionId::Rudder, TextId::Yaw670,
     TextId::Rudder, true},
    {OutputCode::Elevator1, OutputCode::Elevator1 + 3, FunctionId::Elevator, TextId::Pitch669,
     TextId::Elevator, true},
};

} // namespace

void Model::outputFunctionLabel(int32_t code, int channelIndex, String& out)
{
    const bool copter = modelType == TypeMulticopter;
    // An absent function and one with an empty label both give the fallback, so the result cannot
    // tell whether the function exists.
    auto functionName = [this](int16_t id, const String& fallback) {
        const ModelFunction* function = findFunction(id);
        return function && !function->label.isEmpty() ? String(function->label) : String(fallback);
    };

    if (code <= OutputCode::LastNone) {
        out.append(appLocale().text(TextId::Ellipsis));
    } else if (code >= OutputCode::FirstUser && code <= OutputCode::LastUser) {
        // No name when the model has no such function; its short name when
        // the function was left unnamed.
        const int16_t id = int16_t(code - OutputCode::UserOffset);
        // Asked first because functionName would hand back the short name even for a function the
        // model lacks. Code 290, for example, looks up id 16.
        if (findFunction(id))
            out.append(functionName(id, String(functionShortName(id))));
    } else if (code >= OutputCode::Motor1 && code <= OutputCode::Motor1 + 3) {
        // Copters and helicopters share one unnumbered throttle name across the four codes; on
        // other types code 272 gives the engine name with a 2.
        if (copter || modelType == TypeHelicopter)
            out.append(
                functionName(FunctionId::Throttle,
                             appLocale().text(copter ? TextId::Throttle671 : TextId::Throttle)));
        else
            appendNumbered(out,
                           functionName(FunctionId::Throttle, appLocale().text(TextId::Engine)),
                           Number::Padded, code - OutputCode::Motor1 + 1);
    } else if (code >= OutputCode::Swash1 && code <= OutputCode::Swash1 + 3) {
        // Other model types get no name for these codes, just the channel number.
        if (modelType == TypeHelicopter) {
            static constexpr int16_t SwashFunctions[] = {
                FunctionId::HeliRoll, FunctionId::HeliElevator, FunctionId::Collective};
            static constexpr TextId SwashTexts[] = {TextId::Roll, TextId::Elevator449,
                                                    TextId::Collective};
            const int k = code - OutputCode::Swash1;
            if (swashType == SwashType::Unmixed || rotorDirection == HeliExternalSystem) {
                // The fourth swash code stays unnamed here, and the test keeps k inside the
                // three-element arrays.
                if (k < 3)
                    out.append(functionName(SwashFunctions[k], appLocale().text(SwashTexts[k])));
            } else {
                appendNumbered(out, appLocale().text(TextId::Swash), Number::Spaced, k + 1);
            }
        }
    } else if (code == OutputCode::Gyro2 || code == OutputCode::Gyro3) {
        // This padded text with its digit is only the fallback: a label on the gyro function
        // replaces it whole, digit included.
        String gyro(appLocale().text(TextId::GyroSens));
        gyro.padTo(GyroNameLength, true, ' ');
        gyro.append(code == OutputCode::Gyro2 ? '2' : '3');
        out.append(
            functionName(code == OutputCode::Gyro2 ? FunctionId::Gyro2 : FunctionId::Gyro3, gyro));
    } else if (code >= OutputCode::GimbalRoll && code <= OutputCode::GimbalRoll + 2) {
        static constexpr const char* Axes[] = {" R", " P", " Y"};
        const int k = code - OutputCode::GimbalRoll;
        String gimbal(appLocale().text(TextId::Gimbal));
        gimbal.append(Axes[k]);
        // Relies on the gimbal function ids following each other in the order of the codes: code
        // 308 gives k = 1, the suffix " P" and the id after GimbalRoll.
        out.append(functionName(int16_t(FunctionId::GimbalRoll + k), gimbal));
    } else {
        // No row here overlaps another row or a row of CommonRanges, so a code gets at most one
        // name although both loops run on after a match. New rows must keep it so.
        for (const TypedRange& range : SurfaceRanges) {
            if (code < range.first || code > range.last)
                continue;
            // Copter names carry no number: codes 257 to 260 read alike and only the bracketed
            // channel tells them apart.
            if (copter)
                out.append(functionName(range.functionId, appLocale().text(range.copterText)));
            else if (range.otherUsesFunction)
                appendNumbered(out,
                               functionName(range.functionId, appLocale().text(range.otherText)),
                               Number::Padded, code - range.first + 1);
            else
                appendNumbered(out, appLocale().text(range.otherText), Number::Spaced,
                               code - range.first + 1);
        }
        for (const LabelRange& range : CommonRanges) {
            if (code < range.first || code > range.last)
                continue;
            // Id 0, used by the flap row, skips the function lookup, so a label on the flap
            // function has no effect here.
            const String name = range.functionId
                                    ? functionName(range.functionId, appLocale().text(range.text))
                                    : String(appLocale().text(range.text));
            // Gear code 277 passes 3; single-code rows pass 1, which Number::None drops.
            appendNumbered(out, name, range.number, code - range.first + 1);
        }
    }
    out.append(" (");
    out.appendFixed(channelIndex + 1, 0);
    out.append(')');
}
