#include "model/files/ModelFileLogic.h"

#include "model/files/ModelFileFields.h"
#include "model/record/LogicSwitch.h"
#include "model/record/Model.h"
#include "model/record/Sequencer.h"
#include "model/system/Config.h"
#include "platform/Numeric.h"

#include <cstdint>

namespace {

constexpr const char* LogicSwitchType = "Log-Sw";
constexpr const char* SequencerType = "Seq";
constexpr int ResultMissingId = 5;

// The member into a nibble of *bits (low or high), clamped to [0, high].
void readNibbleMember(JsonObject* element, const char* key, int32_t high, bool upper, uint8_t* bits)
{
    const int32_t* value = jsonGetInt(key, element);
    if (!value) {
        return;
    }
    const auto nibble = static_cast<uint8_t>(constrainInt(*value, 0, high));
    *bits = upper ? static_cast<uint8_t>((*bits & 0x0F) | (nibble << 4))
                  : static_cast<uint8_t>((*bits & 0xF0) | nibble);
}

// The member truncated to the field's width.
template <typename T> void readTruncatedMember(JsonObject* element, const char* key, T* field)
{
    if (const int32_t* value = jsonGetInt(key, element)) {
        *field = static_cast<T>(*value);
    }
}

using InsertPoint = void (Sequencer::*)(uint16_t time, int8_t value);

// Inserts every [time, value] pair with both elements; a time outside
// 0..MaxTime is refused before it could wrap into range.
void readPointsMember(JsonObject* element, const char* key, Sequencer& item, InsertPoint insert)
{
    JsonArray* points = jsonGetArray(key, element);
    if (!points) {
        return;
    }
    for (uint16_t i = 0; i < points->count(); ++i) {
        JsonArray* pair = jsonArrayArray(i, points);
        const int32_t* time = jsonArrayInt(0, pair);
        const int32_t* value = jsonArrayInt(1, pair);
        if (!time || !value || *time < 0 || *time > Sequencer::MaxTime) {
            continue;
        }
        (item.*insert)(
            static_cast<uint16_t>(*time),
            static_cast<int8_t>(constrainInt(*value, -Sequencer::MaxValue, Sequencer::MaxValue)));
    }
}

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

int readLogicSwitchJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Index", element);
    if (!index || *index < 0) {
        return 1;
    }
    LogicSwitch* item = model.logicSwitch(*index);
    if (!item) {
        return 0;
    }
    readBitMember<uint8_t>(element, "Enabled", &item->state, LogicSwitch::StateEnabled);
    readTextMember(element, "Label", &item->label);
    readSwitchMember(element, "Switch1", &item->switch1);
    readSwitchMember(element, "Switch2", &item->switch2);
    readNibbleMember(element, "Cond1", LogicSwitch::LastFileCondition, false, &item->conditions);
    readNibbleMember(element, "Cond2", LogicSwitch::LastFileCondition, true, &item->conditions);
    readTruncatedMember(element, "Value1", &item->value1);
    readTruncatedMember(element, "Value2", &item->value2);
    readClampedMember(element, "Log-Type", LogicSwitch::OperatorNone, LogicSwitch::LastOperator,
                      &item->logicOperator);
    readNibbleMember(element, "Up-Type", LogicSwitch::LastFileChangeType, false,
                     &item->changeTypes);
    readNibbleMember(element, "Dn-Type", LogicSwitch::LastFileChangeType, true, &item->changeTypes);
    readTruncatedMember(element, "Up-Time", &item->upTime);
    readTruncatedMember(element, "Dn-Time", &item->downTime);
    return 0;
}

int writeLogicSwitchJson(JsonDoc& writer, const LogicSwitch& item, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", LogicSwitchType);
    writeIntMember(writer, "Index", index);
    writeFlagMember(writer, "Enabled", item.isEnabled());
    writeTextMember(writer, "Label", item.label.c_str());
    writeSwitchMember(writer, "Switch1", item.switch1);
    writeSwitchMember(writer, "Switch2", item.switch2);
    writeIntMember(writer, "Cond1", item.conditionA());
    writeIntMember(writer, "Cond2", item.conditionB());
    writeIntMember(writer, "Value1", item.value1);
    writeIntMember(writer, "Value2", item.value2);
    writeIntMember(writer, "Log-Type", item.logicOperator);
    writeIntMember(writer, "Up-Type", item.upType());
    writeIntMember(writer, "Dn-Type", item.downType());
    writeIntMember(writer, "Up-Time", item.upTime);
    writeIntMember(writer, "Dn-Time", item.downTime);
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
    const int32_t* id = jsonGetInt("ID", element);
    if (!id) {
        return ResultMissingId;
    }
    if (*id < 1 || *id > Sequencer::Count) {
        return 0;
    }
    Sequencer* item = model.sequencer(*id - 1);
    readSwitchMember(element, "Switch", &item->switchItem);
    readTextMember(element, "Label", &item->label);
    readClampedMember(element, "Override", 0, appConfig().channelCount, &item->overrideChannel);
    readBitMember<uint8_t>(element, "Asymm", &item->flags, Sequencer::FlagAsymmetric);
    readBitMember<uint8_t>(element, "Cycle", &item->flags, Sequencer::FlagCycle);
    readBitMember<uint8_t>(element, "Finish", &item->flags, Sequencer::FlagFinish);
    readPointsMember(element, "Points", *item, &Sequencer::insertPoint);
    readPointsMember(element, "PointsB", *item, &Sequencer::insertPointB);
    item->setRestPosition();
    return 0;
}

int writeSequencerJson(JsonDoc& writer, const Sequencer& item, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", SequencerType);
    writeIntMember(writer, "ID", index + 1);
    writeSwitchMember(writer, "Switch", item.switchItem);
    writeTextMember(writer, "Label", item.label.c_str());
    writeIntMember(writer, "Override", item.overrideChannel);
    writeFlagMember(writer, "Asymm", item.hasFlag(Sequencer::FlagAsymmetric));
    writeFlagMember(writer, "Cycle", item.hasFlag(Sequencer::FlagCycle));
    writeFlagMember(writer, "Finish", item.hasFlag(Sequencer::FlagFinish));
    writePointsMember(writer, "Points", item.timesA, item.valuesA, item.countA);
    writePointsMember(writer, "PointsB", item.timesB, item.valuesB, item.countB);
    return writer.endObject();
}

int writeSequencersData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < Sequencer::Count; ++i) {
        writeSequencerJson(writer, model.sequencers[i], i);
    }
    return writer.result();
}
