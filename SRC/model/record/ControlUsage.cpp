/*
 * Converts between the "Controls" section of a model file and the model's list of control setups.
 * Reading matches each element by id to a control of this transmitter, appends a setup for it and
 * updates that control's bit in the pre-flight mask. Writing turns each recorded setup back into a
 * temporary control, so that recorded setups and the transmitter's own controls go through the
 * same output function.
 */
#include "model/record/ControlUsage.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"

namespace {

constexpr int TypedSlots = 18;
constexpr int KeptMaskSlots = 20;

// The transmitter's type of the control in slot `slot`: the settings'
// type where one is set, else the table's.
int32_t transmitterType(const Config& config, const PhysicalControl& entry, int slot)
{
    // Slots from TypedSlots up have no entry in the settings, so they keep this default and end up
    // with the table's type.
    int32_t setting = Config::DefaultControlType;
    if (slot < PhysicalControlTable::ProportionalCount) {
        setting = config.proportionalTypes[slot];
    } else if (slot < TypedSlots) {
        setting = config.switchTypes[slot - PhysicalControlTable::ProportionalCount];
    }
    return setting != Config::DefaultControlType ? setting : entry.type;
}

void readSetup(Model& model, Config& config, JsonObject* element)
{
    int16_t id = 0;
    if (!readClampedMember(element, "ID", INT16_MIN, INT16_MAX, &id)) {
        return;
    }
    int slot = -1;
    const PhysicalControl* entry = config.controls.find(id, &slot);
    if (!entry || !entry->isPresent()) {
        return;
    }
    ModelControlSetup setup;
    setup.id = id;
    const int32_t* conType = jsonGetInt("Con-Type", element);
    if (conType) {
        setup.conType = *conType;
    }
    const int32_t type = transmitterType(config, *entry, slot);
    // The cast keeps the remainder non-negative for negative ids: -1 becomes 65535 and gives bit
    // 31. Ids that are 32 apart share a bit.
    const uint32_t bit = 1u << (static_cast<uint16_t>(id) % 32);
    // A type mismatch sets the bit only below slot 18. Slots 18 and 19 can only clear it, and
    // slots from 20 up leave the mask alone. An element without "Con-Type" counts as matching.
    if (conType && *conType != type && slot < TypedSlots) {
        model.preflightMask |= bit;
    } else if (slot < KeptMaskSlots) {
        model.preflightMask &= ~bit;
    }
    if (type == PhysicalControl::TypeStick || type == PhysicalControl::TypeLever ||
        type == PhysicalControl::TypeKnob) {
        int16_t on = setup.swOn;
        int16_t off = setup.swOff;
        // Both thresholds are read into copies first, so the setup takes the pair or keeps both
        // defaults.
        if (readClampedMember(element, "Sw-On", -4000, 4000, &on) &&
            readClampedMember(element, "Sw-Off", -4000, 4000, &off)) {
            setup.swOn = on;
            setup.swOff = off;
        }
    } else if (type == PhysicalControl::TypePushButton) {
        if (const int32_t* memory = jsonGetInt("Butt-Mem", element)) {
            setup.buttMem = *memory ? 1 : 0;
        }
    }
    int32_t reqPos = 0;
    readClampedMember(element, "Req-Pos", 0, 3, &reqPos);
    setup.reqPos = reqPos;
    // Elements beyond the limit are not recorded, but the mask bit above has already been updated
    // for them.
    if (model.controlSetups.count() < ModelControlSetup::MaxSetups) {
        model.controlSetups.append(setup);
    }
}

void writeControl(JsonDoc& writer, const PhysicalControl& control)
{
    writer.beginObject();
    writeIntMember(writer, "ID", control.id);
    writeIntMember(writer, "Con-Type", control.type);
    writeIntMember(writer, "Butt-Mem", control.isLatching() ? 1 : 0);
    writeIntMember(writer, "Req-Pos", control.requiredPosition());
    writeIntMember(writer, "Sw-On", control.upper);
    writeIntMember(writer, "Sw-Off", control.lower);
    writer.endObject();
}

} // namespace

int readControlsSection(Model& model, JsonObject* section)
{
    JsonArray* data = jsonGetArray("Data", section);
    if (!data) {
        return 0;
    }
    // Cleared only once "Data" is found, so a section without it leaves the earlier setups in
    // place.
    model.controlSetups.clear();
    Config& config = appConfig();
    for (int i = 0; i < data->count(); ++i) {
        if (JsonObject* element = jsonArrayObject(i, data)) {
            readSetup(model, config, element);
        }
    }
    return 0;
}

int writeControlsData(JsonDoc& writer, const Model& model)
{
    if (model.controlSetups.isEmpty()) {
        for (const PhysicalControl& control : appConfig().controls.controls) {
            if (control.isPresent()) {
                writeControl(writer, control);
            }
        }
        return writer.result();
    }
    for (const ModelControlSetup& setup : model.controlSetups) {
        PhysicalControl control;
        control.init(0);
        control.id = setup.id;
        control.type = setup.conType;
        control.setOptions(static_cast<uint8_t>(setup.reqPos), setup.buttMem != 0);
        control.setSwitchThresholds(setup.swOn, setup.swOff);
        writeControl(writer, control);
    }
    return writer.result();
}
