/*
 * Builds the display label of an output from its function code, the model type and the channel.
 * Codes whose naming needs its own rule are tested one by one; the others are looked up in two
 * range tables. Where a function is consulted, its label in the model wins over the locale text. A
 * code that matches nothing still gets its channel number in brackets.
 */
#include "model/Model.h"
#include "model/OutputCodes.h"
#include "model/SwashMixer.h"
#include "platform/Locale.h"

namespace {

constexpr int TextDots = 25;
constexpr uint16_t PaddedBelow = 10; // shorter names get a space before the number
constexpr int GyroNameLength = 10;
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
    int16_t text;       // fallback text; 0 = empty name
    Number number;
};

const String& text(int number)
{
    return appLocale().text(number);
}

// Padded sets a space only below 10 characters: a 4-character name with value 2 becomes "Gear 2",
// while a 10-character name is followed directly by the digit.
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
    {OutputCode::Flap1, OutputCode::Flap1 + 3, 0, 121, Number::Spaced},
    {OutputCode::Gear1, OutputCode::Gear1 + 3, FunctionId::Gear, 113, Number::Padded},
    {OutputCode::Airbrake1, OutputCode::Airbrake1 + 1, FunctionId::Airbrake, 111, Number::Padded},
    {OutputCode::HeliYaw, OutputCode::HeliYaw, FunctionId::HeliYaw, 298, Number::None},
    {OutputCode::Governor, OutputCode::Governor, FunctionId::Governor, 341, Number::None},
    {OutputCode::Gyro1, OutputCode::Gyro1, FunctionId::Gyro1, 300, Number::None},
    {OutputCode::CopterMode, OutputCode::CopterMode, FunctionId::Mode, 38, Number::None},
};

// The copter's and the other types' names of the stick surfaces and motors.
struct TypedRange
{
    int16_t first;
    int16_t last;
    int16_t functionId;
    int16_t copterText;
    int16_t otherText;
    bool otherUsesFunction;
};

// Ailerons of the types other than the copter take the plain text with a spaced number, so the
// label of the model's function shows there only on a copter.
constexpr TypedRange SurfaceRanges[] = {
    {OutputCode::Aileron1, OutputCode::Aileron1 + 3, FunctionId::Ailerons, 668, 120, false},
    {OutputCode::Rudder1, OutputCode::Rudder1 + 1, FunctionId::Rudder, 670, 109, true},
    {OutputCode::Elevator1, OutputCode::Elevator1 + 3, FunctionId::Elevator, 669, 108, true},
};

} // namespace

// The label is added to whatever out already holds; the caller clears it if needed.
void Model::outputFunctionLabel(int32_t code, int channelIndex, String& out)
{
    const bool copter = modelType == TypeMulticopter;
    // Returns a String by value because the fallback may be a temporary, such as the empty
    // String() of the user codes, which is gone when the statement ends.
    auto functionName = [this](int16_t id, const String& fallback) {
        const ModelFunction* function = findFunction(id);
        return function ? String(function->label) : String(fallback);
    };

    if (code <= OutputCode::LastNone) {
        out.append(text(TextDots));
    } else if (code >= OutputCode::FirstUser && code <= OutputCode::LastUser) {
        // The code less UserOffset is the function id. Without such a function the name stays
        // empty and only the channel is shown.
        out.append(functionName(int16_t(code - OutputCode::UserOffset), String()));
    } else if (code >= OutputCode::Motor1 && code <= OutputCode::Motor1 + 3) {
        // Copters and helicopters show the throttle name without a number; the other types count
        // from 1, so Motor1 + 2 gets 3.
        if (copter || modelType == TypeHelicopter)
            out.append(functionName(FunctionId::Throttle, text(copter ? 671 : 110)));
        else
            appendNumbered(out, functionName(FunctionId::Throttle, text(122)), Number::Padded,
                           code - OutputCode::Motor1 + 1);
    } else if (code >= OutputCode::Swash1 && code <= OutputCode::Swash1 + 3) {
        // On other model types a swash code adds no name, only the channel.
        if (modelType == TypeHelicopter) {
            static constexpr int16_t SwashFunctions[] = {
                FunctionId::HeliRoll, FunctionId::HeliElevator, FunctionId::Collective};
            static constexpr int16_t SwashTexts[] = {296, 449, 299};
            const int k = code - OutputCode::Swash1;
            // Here each swash output carries one function of its own instead of a share of the
            // mix, so it is named after that function.
            if (swashType == SwashType::Unmixed || rotorDirection == HeliExternalSystem) {
                // The two arrays hold three entries, but k runs to 3; the fourth output therefore
                // gets no name.
                if (k < 3)
                    out.append(functionName(SwashFunctions[k], text(SwashTexts[k])));
            } else {
                // Mixed servos have no single function, so they are numbered: Swash1 + 1 gives 2.
                appendNumbered(out, text(302), Number::Spaced, k + 1);
            }
        }
    } else if (code == OutputCode::Gyro2 || code == OutputCode::Gyro3) {
        String gyro(text(300));
        // Padding and digit belong to the fallback alone; a label found in the model is shown as
        // it stands.
        gyro.padTo(GyroNameLength, true, ' ');
        gyro.append(code == OutputCode::Gyro2 ? '2' : '3');
        out.append(
            functionName(code == OutputCode::Gyro2 ? FunctionId::Gyro2 : FunctionId::Gyro3, gyro));
    } else if (code >= OutputCode::GimbalRoll && code <= OutputCode::GimbalRoll + 2) {
        static constexpr const char* Axes[] = {" R", " P", " Y"};
        const int k = code - OutputCode::GimbalRoll;
        String gimbal(text(618));
        gimbal.append(Axes[k]);
        // Adding k relies on the three gimbal function ids following each other in the same order
        // as the codes and Axes.
        out.append(functionName(int16_t(FunctionId::GimbalRoll + k), gimbal));
    } else {
        // Neither loop stops at a match, so the ranges of both tables must not overlap, or an
        // output would get two names.
        for (const TypedRange& range : SurfaceRanges) {
            if (code < range.first || code > range.last)
                continue;
            if (copter)
                out.append(functionName(range.functionId, text(range.copterText)));
            else if (range.otherUsesFunction)
                appendNumbered(out, functionName(range.functionId, text(range.otherText)),
                               Number::Padded, code - range.first + 1);
            else
                appendNumbered(out, text(range.otherText), Number::Spaced, code - range.first + 1);
        }
        for (const LabelRange& range : CommonRanges) {
            if (code < range.first || code > range.last)
                continue;
            const String name = range.functionId ? functionName(range.functionId, text(range.text))
                                                 : String(text(range.text));
            // For the single-code ranges the number is always 1 and Number::None drops it; Flap1 +
            // 2 gives 3.
            appendNumbered(out, name, range.number, code - range.first + 1);
        }
    }
    // Reached from every branch. The index counts from 0, so channel index 4 ends the label with "
    // (5)".
    out.append(" (");
    out.appendFixed(channelIndex + 1, 0);
    out.append(')');
}
