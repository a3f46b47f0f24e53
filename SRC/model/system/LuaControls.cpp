/*
 * Moves Lua control values towards their targets and carries the claims on those controls between
 * model and JSON. setTarget fixes goal and pace, then repeated slew calls advance the value by the
 * elapsed time. Claims take a separate path through the model's control records.
 */
#include "model/system/LuaControls.h"

#include "model/files/ModelFileFields.h"
#include "model/record/LuaControl.h"
#include "model/record/LuaControlFields.h"
#include "model/record/Model.h"

#include <algorithm>

namespace {

// Claim of one control from [owner, index, label, short label]; false when
// the element lacks a part.
bool readClaim(JsonArray* element, LuaControl& control)
{
    // All four parts are checked before any field is read, so a malformed element leaves its
    // control as it was.
    if (!jsonArrayInt(0, element) || !jsonArrayInt(1, element) || !jsonArrayString(2, element) ||
        !jsonArrayString(3, element)) {
        return false;
    }
    readElementFields(LuaControlFields, control, element);
    return true;
}

} // namespace

void LuaControlRuntime::setTarget(float newTarget, int32_t newTransitionTime, uint8_t newSmoothing)
{
    target = newTarget;
    transitionTime = newTransitionTime;
    smoothing = newSmoothing;
    // Without a transition the value jumps here, because the linear path of slew does nothing for
    // times below 1.
    if (newTransitionTime == 0) {
        value = newTarget;
    }
}

void LuaControlRuntime::slew(int32_t elapsedMs)
{
    if (!registered) {
        return;
    }
    const float dt = static_cast<float>(elapsedMs);
    if (smoothing) {
        // First-order filter: a transition time of 90 with 10 ms elapsed gives c = 0.1, closing a
        // tenth of the remaining gap.
        const float c = dt / (static_cast<float>(transitionTime) + dt);
        value = (1.0f - c) * value + c * target;
        return;
    }
    if (transitionTime < 1) {
        return;
    }
    // A travel of 2, such as -1 to 1, takes the whole transition time: 10 ms of 1000 gives a step
    // of 0.02.
    const float step = 2.0f * dt / static_cast<float>(transitionTime);
    if (value < target) {
        value = std::min(value + step, target);
    } else if (value > target) {
        value = std::max(value - step, target);
    }
}

int readLuaControlsSection(Model& model, JsonObject* section)
{
    JsonArray* data = jsonGetArray("Data", section);
    if (!data) {
        return 1;
    }
    for (int i = 0; i < LuaControl::Count && i < data->count(); ++i) {
        if (!readClaim(jsonArrayArray(i, data), model.luaControls[i])) {
            return 1;
        }
    }
    return 0;
}

int writeLuaControlsData(JsonDoc& writer, const Model& model)
{
    for (const LuaControl& control : model.luaControls) {
        writer.beginArray();
        writeElementFields(writer, LuaControlFields, control);
        writer.endArray();
    }
    return writer.result();
}
