#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/files/ModelFileFlightModes.h"
#include "model/record/Model.h"

namespace {

constexpr int32_t DeflectionLimit = 125;
constexpr int32_t DelayLimit = 100;

} // namespace

int readSnapRollJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Flight-Mode", element);
    if (!index || *index < 0 || *index >= model.flightModeCount) {
        return 1;
    }
    SnapRoll& snap = model.flightModes[*index].snapRoll;
    readSwitchMember(element, "Master-Sw", &snap.masterSwitch);
    readBitMember(element, "Mode", &snap.mode, static_cast<uint8_t>(SnapRoll::ModeSingle));
    readClampedArrayMember(element, "Ail", -DeflectionLimit, DeflectionLimit, snap.aileron,
                           SnapRoll::Directions);
    readClampedArrayMember(element, "Elev", -DeflectionLimit, DeflectionLimit, snap.elevator,
                           SnapRoll::Directions);
    readClampedArrayMember(element, "Rud", -DeflectionLimit, DeflectionLimit, snap.rudder,
                           SnapRoll::Directions);
    readClampedArrayMember(element, "DelP", 0, DelayLimit, snap.delayPos, SnapRoll::Directions);
    readClampedArrayMember(element, "DelN", 0, DelayLimit, snap.delayNeg, SnapRoll::Directions);
    readSwitchArrayMember(element, "Switch", snap.switches, SnapRoll::Directions);
    return 0;
}

int writeSnapRollJson(JsonDoc& writer, int flightModeIndex, const SnapRoll& record)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "SnapRoll");
    writeIntMember(writer, "Flight-Mode", flightModeIndex);
    writeIntMember(writer, "Mode", record.mode & SnapRoll::ModeSingle);
    writeSwitchMember(writer, "Master-Sw", record.masterSwitch);
    writeIntArrayMember(writer, "Ail", record.aileron, SnapRoll::Directions);
    writeIntArrayMember(writer, "Elev", record.elevator, SnapRoll::Directions);
    writeIntArrayMember(writer, "Rud", record.rudder, SnapRoll::Directions);
    writeIntArrayMember(writer, "DelP", record.delayPos, SnapRoll::Directions);
    writeIntArrayMember(writer, "DelN", record.delayNeg, SnapRoll::Directions);
    writeSwitchArrayMember(writer, "Switch", record.switches, SnapRoll::Directions);
    return writer.endObject();
}

int writeSnapRollsData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        writeSnapRollJson(writer, i, model.flightModes[i].snapRoll);
    }
    return writer.result();
}
