/*
 * Reads and writes the snap-roll settings as JSON, one object per flight mode, matched to its mode
 * by the "Flight-Mode" index. Both directions share the SnapRollFields table.
 */
#include "model/files/ModelFileFields.h"
#include "model/files/ModelFileFlightModes.h"
#include "model/record/Model.h"
#include "model/record/SnapRollFields.h"

int readSnapRollJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Flight-Mode", element);
    // The index selects the array element to fill, so a missing or out-of-range one returns 1 with
    // the model unchanged.
    if (!index || *index < 0 || *index >= model.flightModeCount) {
        return 1;
    }
    SnapRoll& snap = model.flightModes[*index].snapRoll;
    readFields(SnapRollFields, snap, element);
    return 0;
}

int writeSnapRollJson(JsonDoc& writer, int flightModeIndex, const SnapRoll& record)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "SnapRoll");
    writeIntMember(writer, "Flight-Mode", flightModeIndex);
    writeFields(writer, SnapRollFields, record);
    return writer.endObject();
}

int writeSnapRollsData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        writeSnapRollJson(writer, i, model.flightModes[i].snapRoll);
    }
    return writer.result();
}
