/*
 * Adapts the SDL joystick reader to the bus's controller interface, pacing the searches and
 * copying out the axes of the last poll.
 */
#include "host/SdlGameController.h"

QList<GameControllerInfo> SdlGameController::scan()
{
    QList<GameControllerInfo> listed;
    if (rescan_.isValid() && rescan_.elapsed() < SDLJoystick::RescanMs) {
        return listed;
    }
    rescan_.start();
    for (const Joystick& record : joystick_.scan()) {
        listed.append({record.name, record.guid});
    }
    return listed;
}

int SdlGameController::currentAxes(int16_t* values, int maxCount) const
{
    const JoystickAxisMap& axes = joystick_.currentJoystick().axes;
    int count = 0;
    // QMap iterates in ascending key order, so values[0] is axis 0; axes beyond maxCount are left
    // out.
    for (auto axis = axes.cbegin(); axis != axes.cend() && count < maxCount; ++axis) {
        values[count++] = axis.value();
    }
    return count;
}
