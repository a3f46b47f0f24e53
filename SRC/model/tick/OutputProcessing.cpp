/*
 * Turns control inputs into function values, and those into servo outputs, once per tick.
 * Model::processOutputs fills the frame with one value per function, from the local controls or
 * through the trainer link. It then empties the frame and runs the model-type mixers and free
 * mixes before computeServoOutputs fills it again per servo. A student, or a model in RunNone,
 * stops after the function values. On a flight-mode change the pass runs twice, and both passes
 * tell the servo stage about the change.
 */
#include "model/tick/OutputProcessing.h"

#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/ModelTypeMixers.h"
#include "model/tick/ServoOutputStage.h"
#include "platform/Numeric.h"

#include <algorithm>

namespace {

// An age of 1999 still counts as fresh, 2000 no longer does.
constexpr int32_t StudentLinkFresh = 2000; // ms
constexpr int32_t ControlLimit = 4000;

enum TrainerMode : uint8_t
{
    TrainerOwn = 0,
    TrainerMix = 1,
    TrainerOff = 2,
    TrainerReplace = 3,
};
// The mode sits in the low two bits of a function's flags, so trainerInput switches over the
// values 0 to 3.
constexpr uint8_t TrainerModeMask = 0x03;

uint8_t linkActive = 0;

using OutputRoutine = int16_t (Model::*)(ModelFunction&, ModelServo&, FlightMode&, int, int32_t,
                                         int32_t, bool);

// The output routine of a function id; null for the ids that act only
// through other functions (their servos get the servo stage with 0).
OutputRoutine outputRoutine(int16_t id)
{
    switch (id) {
    case FunctionId::Ailerons:
        return &Model::aileronOutput;
    case FunctionId::Elevator:
        return &Model::elevatorOutput;
    case FunctionId::Rudder:
        return &Model::rudderOutput;
    case FunctionId::Throttle:
        return &Model::throttleOutput;
    case FunctionId::Airbrake:
        return &Model::airbrakeOutput;
    case FunctionId::Flaps:
        return &Model::flapOutput;
    case FunctionId::Gear:
        return &Model::gearOutput;
    case FunctionId::Collective:
        return &Model::swashOutput;
    case FunctionId::HeliYaw:
    case FunctionId::Gyro1:
    case FunctionId::Governor:
    case FunctionId::Gyro2:
    case FunctionId::Gyro3:
    case FunctionId::Mode:
    case FunctionId::GimbalRoll:
    case FunctionId::GimbalPitch:
    case FunctionId::GimbalYaw:
        return &Model::singleOutput;
    default:
        return id >= FunctionId::FirstUser && id <= FunctionId::LastUser ? &Model::singleOutput
                                                                         : nullptr;
    }
}

bool isEngineCode(int16_t code)
{
    return code >= ServoCode::FirstEngine && code <= ServoCode::LastEngine;
}

// The teacher takes the student's channels: over the PPM input, or over the
// radio while the student link is fresh.
bool teacherLinkUp(int32_t wirelessMode)
{
    return wirelessMode == WirelessMode::TeacherPpm ||
           (wirelessMode == WirelessMode::TeacherRadio &&
            systemState().trainer.studentAge < StudentLinkFresh);
}

} // namespace

void OutputFrame::set(int index, int32_t value)
{
    if (index < 0 || index >= Capacity) {
        return;
    }
    // clear() resets just the count, so a gap can still hold values from an earlier use. With
    // count 2, set(5, v) zeroes entries 2 to 4 and leaves the count at 6.
    for (int i = count; i < index; ++i) {
        values[i] = 0;
    }
    // Saturates, because a plain cast of 40000 would wrap to a negative number.
    values[index] = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    count = static_cast<uint8_t>(std::max<int>(count, index + 1));
}

int16_t OutputFrame::at(int index) const
{
    return index >= 0 && index < count ? values[index] : 0;
}

bool trainerLinkActive()
{
    return linkActive != 0;
}

void setTrainerLinkActive(bool active)
{
    linkActive = active ? 1 : 0;
}

int16_t ModelFunction::controlValue()
{
    return control.value();
}

int32_t ModelFunction::trainerInput(int32_t channelValue)
{
    // trainerValue is a percentage: 50 with a channel value of 4000 gives a share of 2000. Mixed
    // with a control value of 3000 that makes 5000, which is limited to 4000.
    const int32_t share = int32_t(trainerValue) * channelValue / 100;
    switch (flags & TrainerModeMask) {
    case TrainerOwn:
        return controlValue();
    case TrainerMix:
        return constrainInt(controlValue() + share, -ControlLimit, ControlLimit);
    case TrainerReplace:
        return constrainInt(share, -ControlLimit, ControlLimit);
    // After the mask just TrainerOff gets here; the function then takes no input from either side.
    default:
        return 0;
    }
}

void Model::processOutputs(OutputFrame& out, int32_t dt)
{
    FlightMode* mode = activeFlightModeRecord(true);
    if (!mode) {
        return;
    }
    // A negative previousFlightMode counts as no earlier mode, so there is nothing to fade from.
    const bool changed =
        runtime.activeFlightMode != runtime.previousFlightMode && runtime.previousFlightMode >= 0;
    const int passes = changed ? 2 : 1;
    const int32_t wirelessMode = appConfig().wirelessMode;
    const bool student = wirelessMode == WirelessMode::Student;

    for (int pass = 0; pass < passes; ++pass) {
        out.clear();
        // A servo without a function goes straight to the servo stage, which reads these sums;
        // values left from the last pass would still shift it.
        for (ServoRuntime& live : runtime.servos) {
            live.offsetSum = 0;
            live.trimSum = 0;
        }

        if (student) {
            // Channels count from 1, hence the - 1. Function channels are written later, so a
            // function on the same channel replaces the switch value.
            for (TrainerSwitch& emulated : trainerSwitches) {
                if (emulated.enabled && emulated.control.isAssigned() && emulated.channel >= 1) {
                    out.set(emulated.channel - 1, emulated.control.value());
                }
            }
        }

        const bool teacher =
            teacherLinkUp(wirelessMode) && trainerSwitch.isAssigned() && trainerSwitch.value() >= 1;
        bool usedTrainer = false;
        for (uint16_t i = 0; i < functions.count(); ++i) {
            ModelFunction& function = functions[i];
            // With the trainer switch on, every function goes through trainerInput, even one
            // without a channel. That one gets 0 from the student: in TrainerMix it keeps its own
            // control value, in TrainerReplace it goes to 0.
            if (teacher) {
                const int32_t channelValue = function.trainerChannel >= 1
                                                 ? trainerChannelValue(function.trainerChannel - 1)
                                                 : 0;
                out.set(i, functionValue(function, i, function.trainerInput(channelValue), dt));
                usedTrainer = true;
            } else if (student) {
                if (function.trainerChannel >= 1) {
                    out.set(function.trainerChannel - 1, function.controlValue());
                }
            } else {
                out.set(i, functionValue(function, i, function.controlValue(), dt));
            }
        }
        setTrainerLinkActive(usedTrainer);

        // Returning here skips the update of previousFlightMode, so a mode change that lasts is
        // still handled by the first full step.
        if (student || runtime.runState == RunNone) {
            return;
        }

        // The state is read before it moves on, so a loaded model can pass through RunStarting and
        // become RunReady in the same pass when no preflight condition holds it back.
        const int32_t before = runtime.runState;
        if (runtime.runState == RunLoaded) {
            runtime.runState = RunStarting;
        }
        if ((before == RunLoaded || before == RunStarting) &&
            (modelFlags & FlagPreflightPending) == 0 && preflightMask == 0 &&
            foreignModelMarker == 0) {
            runtime.runState = RunReady;
        }

        // computeServoOutputs appends, so without this the servo values would land behind the
        // function values.
        out.clear();
        if (modelType == TypeAircraft) {
            updateButterfly(*mode, dt);
        } else if (modelType == TypeHelicopter) {
            updateThrottleLimit(*mode, dt);
        }
        updateSnapRoll(*mode, dt);

        // Mixes and their flight-mode values are paired by index; an entry without a partner is
        // skipped.
        const uint16_t mixes = std::min(freeMixes.count(), mode->mixValues.count());
        for (uint16_t i = 0; i < mixes; ++i) {
            mode->mixValues[i].evaluate(dt, freeMixes[i], runtime.freeMixes[i], *this);
        }
        computeServoOutputs(out, *mode, changed, dt);
    }
    runtime.previousFlightMode = runtime.activeFlightMode;
}

void Model::computeServoOutputs(OutputFrame& out, FlightMode& mode, bool changed, int32_t dt)
{
    const bool engineHold = (modelFlags & FlagEngineHold) != 0;
    for (ModelServo& servo : servos) {
        // A held engine servo repeats its last output, and its fade and speed state stand still.
        // It still takes a place in the frame, which keeps the servos after it at their own index.
        if (engineHold && isEngineCode(servo.servoCode)) {
            out.append(runtime.servo(servo).output);
            continue;
        }
        const int16_t id = sourceFunctionId(servo.servoCode);
        int index = -1;
        ModelFunction* function = findFunction(id, &index);
        // No function drives this servo, so it starts from 0; a sequencer override, a servo test
        // and its middle still take effect.
        if (!function) {
            out.append(servo.computeOutput(runtime.servo(servo), *this, id, 0, dt, 0, false));
            continue;
        }
        // A function past the end of the mode's spec list is treated as having no delay, so it
        // changes over without a fade.
        const bool withDelay = index < mode.functionSpecs.count() &&
                               (mode.functionSpecs[static_cast<uint16_t>(index)].flags &
                                FunctionSpec::FlagFlightModeDelay) != 0;
        const int32_t delay = withDelay ? mode.delay : 0;
        const OutputRoutine routine = outputRoutine(id);
        // The argument is evaluated before append checks the space, so servos beyond Capacity are
        // still driven even though the frame drops their value.
        out.append(
            routine ? (this->*routine)(*function, servo, mode, index, dt, delay, changed)
                    : servo.computeOutput(runtime.servo(servo), *this, id, 0, dt, delay, changed));
    }
}

void processRunningModelOutputs(int32_t dt)
{
    OutputFrame frame;
    appConfig().model.processOutputs(frame, dt);
}
