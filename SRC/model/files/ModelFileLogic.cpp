/*
 * Reads and writes logic switches and sequencers. Neither is appended: an element names a record
 * the model already has, and only the members present change it, so whatever the record held
 * before remains for the rest. Logic switches are named from 0, sequencers from 1. Sequencer
 * points are inserted one by one through the Sequencer's own functions instead of being copied
 * into its arrays.
 */
#include "model/files/ModelFileLogic.h"

#include "model/files/ModelFileFields.h"
#include "model/record/LogicFields.h"
#include "model/record/Model.h"
#include "model/record/Sequencer.h"
#include "model/system/Config.h"
#include "platform/Numeric.h"

#include <cstdint>

namespace {

constexpr const char* LogicSwitchType = "Log-Sw";
constexpr const char* SequencerType = "Seq";
constexpr int ResultMissingId = 5;

using InsertPoint = void (Sequencer::*)(uint16_t time, int8_t value);

// Inserts every [time, value] pair with both elements; a time outside
// 0..MaxTime is refused before it could wrap into range.
void readPointsMember(JsonObject* element, const char* key, Sequencer& item, InsertPoint insert)
{
    JsonArray* points = jsonGetArray(key, element);
    if (!points) {
        return;
    }
    // Nothing is cleared first, so the points are added to those the sequencer already holds. A
    // caller that wants only the file's points must pass an empty sequencer.
    for (uint16_t i = 0; i < points->count(); ++i) {
        JsonArray* pair = jsonArrayArray(i, points);
        const int32_t* time = jsonArrayInt(0, pair);
        const int32_t* value = jsonArrayInt(1, pair);
        // Skips this point only; later ones are still read. A time of 65546 is refused because the
        // cast below would turn it into 10, whereas a value out of range is pulled to the nearest
        // limit.
        if (!time || !value || *time < 0 || *time > Sequencer::MaxTime) {
            continue;
        }
        (item.*insert)(
            static_cast<uint16_t>(*time),
            static_cast<int8_t>(constrainInt(*value, -Sequencer::MaxValue, Sequencer::MaxValue)));
    }
}

// Both arrays must hold at least count entries, as entry i of each forms one pair. Times 0, 50
// with values -10, 100 are written as [[0, -10], [50, 100]].
int writePointsMember(JsonDoc& writer, const char* key, const uint16_t* times, const int8_t* values,
                      int count)
{
    writer.writeKey(key);
    writer.beginArray();
    for (int i = 0; i < count; ++i) {
        writer.beginArray();
        writer.writeInt(times[i]);
        writer.writeInt(values[i]);
        writer.endArray();
    }
    writer.endArray();
    return writer.endMember();
}

} // namespace

namespace logic_fields {

void readOverride(Sequencer& sequencer, JsonObject* element)
{
    // The limit comes from the settings, so a channel above the configured count is lowered to
    // that count on loading.
    readClampedMember(element, "Override", 0, appConfig().channelCount, &sequencer.overrideChannel);
}

int writeOverride(JsonDoc& writer, const Sequencer& sequencer)
{
    return writeIntMember(writer, "Override", sequencer.overrideChannel);
}

void readPointsA(Sequencer& sequencer, JsonObject* element)
{
    // The member pointer decides which of the two point lists is filled; the parsing is the same
    // for both.
    readPointsMember(element, "Points", sequencer, &Sequencer::insertPoint);
}

int writePointsA(JsonDoc& writer, const Sequencer& sequencer)
{
    return writePointsMember(writer, "Points", sequencer.timesA, sequencer.valuesA,
                             sequencer.countA);
}

void readPointsB(Sequencer& sequencer, JsonObject* element)
{
    readPointsMember(element, "PointsB", sequencer, &Sequencer::insertPointB);
}

int writePointsB(JsonDoc& writer, const Sequencer& sequencer)
{
    return writePointsMember(writer, "PointsB", sequencer.timesB, sequencer.valuesB,
                             sequencer.countB);
}

} // namespace logic_fields

int readLogicSwitchJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Index", element);
    if (!index || *index < 0) {
        return 1;
    }
    LogicSwitch* item = model.logicSwitch(*index);
    // A null item means the model has no switch at this index. The element is then skipped with 0,
    // while a missing or negative index answers 1.
    if (!item) {
        return 0;
    }
    readFields(LogicSwitchFields, *item, element);
    return 0;
}

int writeLogicSwitchJson(JsonDoc& writer, const LogicSwitch& item, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", LogicSwitchType);
    writeIntMember(writer, "Index", index);
    writeFields(writer, LogicSwitchFields, item);
    return writer.endObject();
}

int writeLogicSwitchesData(JsonDoc& writer, const Model& model)
{
    for (uint16_t i = 0; i < model.logicSwitches.count(); ++i) {
        writeLogicSwitchJson(writer, model.logicSwitches[i], i);
    }
    return writer.result();
}

int readSequencerJson(Model& model, JsonObject* element)
{
    // Only a missing "ID" is reported, with a code of its own; an id out of range is skipped with
    // 0.
    const int32_t* id = jsonGetInt("ID", element);
    if (!id) {
        return ResultMissingId;
    }
    // After this test the index *id - 1 lies in 0..Count - 1. The pointer fetched with it is used
    // without a null check, so the test must stay ahead of it.
    if (*id < 1 || *id > Sequencer::Count) {
        return 0;
    }
    Sequencer* item = model.sequencer(*id - 1);
    readFields(SequencerFields, *item, element);
    return 0;
}

int writeSequencerJson(JsonDoc& writer, const Sequencer& item, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", SequencerType);
    // Shifted by one to match the reader: index 0 is stored as ID 1.
    writeIntMember(writer, "ID", index + 1);
    writeFields(writer, SequencerFields, item);
    return writer.endObject();
}

int writeSequencersData(JsonDoc& writer, const Model& model)
{
    // Writes every slot, even one without points, so the file holds Sequencer::Count elements.
    for (int i = 0; i < Sequencer::Count; ++i) {
        writeSequencerJson(writer, model.sequencers[i], i);
    }
    return writer.result();
}
