/*
 * Updates logging, radio modules, attitude and Lua controls for one tick and then runs the
 * commands. Model::updateRadioAndSensors hands the model and the shared config to the logging and
 * module steps, which both act differently outside RunRunning, and then feeds the motion sensors
 * through the attitude filter. runCommands comes last, so the commands run after the other steps
 * have updated their state.
 */
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/tick/AttitudeFilter.h"
#include "model/tick/TimerRuntime.h"

namespace {

constexpr int32_t LoggingBySwitch = 2;

bool isDoublePathMode03(const Model& model)
{
    const uint8_t mode = model.channelOptions & Model::ChannelDoublePathModeMask;
    return (model.modelFlags & Model::FlagDoublePath) && (mode == 0 || mode == 3);
}

void setLoggingBit(Model& model, bool on)
{
    model.modelFlags = on ? (model.modelFlags | Model::FlagLoggingSwitchOn)
                          : (model.modelFlags & ~Model::FlagLoggingSwitchOn);
}

// Outside the run the bit follows the switch; in the run (switch-started
// logging, logger stopped) a switch-on edge starts the logger.
void updateLoggingSwitch(Model& model, const Config& config)
{
    const bool assigned = model.loggingSwitch.isAssigned();
    // A switch that is already on when the run begins has its bit set here and so makes no edge:
    // it must go off and on again to start the logger.
    if (model.runtime.runState != Model::RunRunning) {
        setLoggingBit(model, assigned && model.loggingSwitch.value() > 0);
        return;
    }
    // While the logger is not stopped the bit stays as it is. A switch left on therefore does not
    // restart a logger that has stopped, because the bit from its start is still set.
    if (config.loggingStatus != LoggingBySwitch || loggerState() != LoggerStopped) {
        return;
    }
    if (!assigned) {
        setLoggingBit(model, false);
        return;
    }
    const int16_t value = model.loggingSwitch.value();
    if (value < 1) {
        setLoggingBit(model, false);
    } else if (!(model.modelFlags & Model::FlagLoggingSwitchOn)) {
        setLoggerState(LoggerStarted);
        setLoggingBit(model, true);
    }
}

void updateRadioModules(Model& model, Config& config)
{
    const bool enabled900 = (model.receiverFlags & Model::Receiver900Enabled) != 0;
    if (model.runtime.runState != Model::RunRunning) {
        config.activateBothModules();
        config.setLinkOptions(false, false);
        return;
    }
    const bool doublePath = (model.modelFlags & Model::FlagDoublePath) != 0;
    // Each of r900, r1 and r2 is true while its receiver is pending or has id 0, the 900 one by id
    // only if enabled. In double-path mode 0 or 3 one missing id sets both r1 and r2: a known
    // receiverId1 with receiverId2 at 0 keeps both modules on.
    const bool r900 = (model.receiverFlags & Model::Receiver900Pending) ||
                      (enabled900 && model.receiver900Id == 0);
    const bool r1 = model.globalOption(Model::OptReceiver1Pending) || model.receiverId1 == 0 ||
                    (isDoublePathMode03(model) && model.receiverId2 == 0);
    const bool r2 = model.globalOption(Model::OptReceiver2Pending) || model.receiverId2 == 0 ||
                    (isDoublePathMode03(model) && model.receiverId1 == 0);
    // Stays false as long as the primary module is needed. With just r2 true it is set unless the
    // model has a double path; with nothing outstanding it is set either way.
    bool d = false;
    if (r900 || r1) {
        config.activatePrimaryModule();
        // r900 needs both modules, so it turns the secondary one on even when r2 is false.
        if (r900 || r2) {
            config.activateSecondaryModule();
        } else {
            config.deactivateSecondaryModule();
        }
    } else {
        config.deactivatePrimaryModule();
        if (r2) {
            config.activateSecondaryModule();
            d = !doublePath;
        } else {
            config.deactivateSecondaryModule();
            d = true;
        }
    }
    config.setLinkOptions(enabled900, d);
}

void updateAttitude(Model& model, int32_t elapsedMs)
{
    AttitudeFilter& filter = attitudeFilter();
    filter.begin();
    filter.update(elapsedMs);
    float x = 0;
    float y = 0;
    float z = 0;
    // Read after begin and update, so the mix works with this tick's attitude.
    filter.eulerDegrees(&x, &y, &z);
    ImuMotion motion;
    float raw[3];
    for (int axis = 0; axis < 3; ++axis) {
        raw[axis] = static_cast<float>(accelAxisValue(axis));
        motion.gyro[axis] = static_cast<float>(gyroAxisValue(axis));
    }
    filter.addGravity(motion.accel, raw);
    // The acceleration reaches the mix in multiples of GravityUnits, while the gyro values go in
    // as read.
    for (float& g : motion.accel) {
        g /= AttitudeFilter::GravityUnits;
    }
    imuAngleMix(model.accelerometer.axes, model.accelerometer.mix, x, y, z, motion);
}

} // namespace

void Model::updateRadioAndSensors(int32_t elapsedMs)
{
    Config& config = appConfig();
    updateLoggingSwitch(*this, config);
    updateRadioModules(*this, config);
    updateAttitude(*this, elapsedMs);
    for (LuaControlRuntime& control : runtime.luaControls) {
        control.slew(elapsedMs);
    }
    runCommands();
}
