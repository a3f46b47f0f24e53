#include "model/system/LuaControls.h"

#include "model/record/LuaControl.h"
#include "model/record/Model.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int ShortLabelChars = sizeof(LuaControl::shortLabel) - 1;

// Claim of one control from [owner, index, label, short label]; false when
// the element lacks a part.
bool readClaim(JsonArray* element, LuaControl& control)
{
    const int32_t* owner = jsonArrayInt(0, element);
    const int32_t* index = jsonArrayInt(1, element);
    const String* label = jsonArrayString(2, element);
    const String* shortLabel = jsonArrayString(3, element);
    if (!owner || !index || !label || !shortLabel) {
        return false;
    }
    control.ownerAppId = *owner;
    control.index = static_cast<uint8_t>(*index);
    control.label = *label;
    std::memset(control.shortLabel, 0, sizeof control.shortLabel);
    std::strncpy(control.shortLabel, shortLabel->c_str(), ShortLabelChars);
    control.value = 0.0f;
    control.smoothing = 0;
    control.flags = static_cast<uint8_t>(control.flags & ~LuaControl::FlagRegistered);
    control.transitionTime = 0;
    control.target = 0.0f;
    return true;
}

} // namespace

void LuaControl::setTarget(float newTarget, int32_t newTransitionTime, uint8_t newSmoothing)
{
    target = newTarget;
    transitionTime = newTransitionTime;
    smoothing = newSmoothing;
    if (newTransitionTime == 0) {
        value = newTarget;
    }
}

void LuaControl::slew(int32_t elapsedMs)
{
    if (!isRegistered()) {
        return;
    }
    const float dt = static_cast<float>(elapsedMs);
    if (smoothing) {
        const float c = dt / (static_cast<float>(transitionTime) + dt);
        value = (1.0f - c) * value + c * target;
        return;
    }
    if (transitionTime < 1) {
        return;
    }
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
        char shortLabel[sizeof control.shortLabel] = {};
        std::memcpy(shortLabel, control.shortLabel, ShortLabelChars);
        writer.beginArray();
        writer.writeInt(control.ownerAppId);
        writer.writeInt(control.index);
        writer.writeString(control.label.c_str());
        writer.writeString(shortLabel);
        writer.endArray();
    }
    return writer.result();
}
