#pragma once

#include "model/record/FieldTable.h"
#include "model/record/LogicSwitch.h"
#include "model/record/Sequencer.h"

// The field tables of one "Log-Sw" element (after "Type" and "Index") and of
// one "Seq" element (after "Type" and "ID") of the model file, in the order
// the file writes their members. The defaults are those of the records'
// constructors (checked against the tables by the tests).

// --- Hand-written members (model/files/ModelFileLogic.cpp) ---
namespace logic_fields {

// "Override": a channel 0..the settings' channel count.
void readOverride(Sequencer& sequencer, JsonObject* element);
int writeOverride(JsonDoc& writer, const Sequencer& sequencer);
// "Points" and "PointsB": [time, value] pairs, each inserted in order.
void readPointsA(Sequencer& sequencer, JsonObject* element);
int writePointsA(JsonDoc& writer, const Sequencer& sequencer);
void readPointsB(Sequencer& sequencer, JsonObject* element);
int writePointsB(JsonDoc& writer, const Sequencer& sequencer);

constexpr uint32_t LowNibble = 0x0F;
constexpr uint32_t HighNibble = 0xF0;

} // namespace logic_fields

inline constexpr Field<LogicSwitch> LogicSwitchFields[] = {
    bitField<&LogicSwitch::state>("Enabled", LogicSwitch::StateEnabled, false),
    textField<&LogicSwitch::label>("Label"),
    switchField<&LogicSwitch::switch1>("Switch1", SwitchDefaults::ProportionalAllowed),
    switchField<&LogicSwitch::switch2>("Switch2", SwitchDefaults::ProportionalAllowed),
    bitsField<&LogicSwitch::conditions>("Cond1", logic_fields::LowNibble, 0,
                                        LogicSwitch::LastFileCondition, 1),
    bitsField<&LogicSwitch::conditions>("Cond2", logic_fields::HighNibble, 0,
                                        LogicSwitch::LastFileCondition, 0),
    rawField<&LogicSwitch::value1>("Value1", 0),
    rawField<&LogicSwitch::value2>("Value2", 0),
    intField<&LogicSwitch::logicOperator>("Log-Type", LogicSwitch::OperatorNone,
                                          LogicSwitch::LastOperator, LogicSwitch::OperatorNone),
    bitsField<&LogicSwitch::changeTypes>("Up-Type", logic_fields::LowNibble, 0,
                                         LogicSwitch::LastFileChangeType, 0),
    bitsField<&LogicSwitch::changeTypes>("Dn-Type", logic_fields::HighNibble, 0,
                                         LogicSwitch::LastFileChangeType, 0),
    rawField<&LogicSwitch::upTime>("Up-Time", 0),
    rawField<&LogicSwitch::downTime>("Dn-Time", 0),
};

inline constexpr Field<Sequencer> SequencerFields[] = {
    switchField<&Sequencer::switchItem>("Switch", SwitchDefaults::NoVoice),
    textField<&Sequencer::label>("Label"),
    customField<logic_fields::readOverride, logic_fields::writeOverride>("Override"),
    bitField<&Sequencer::flags>("Asymm", Sequencer::FlagAsymmetric, false),
    bitField<&Sequencer::flags>("Cycle", Sequencer::FlagCycle, false),
    bitField<&Sequencer::flags>("Finish", Sequencer::FlagFinish, false),
    customField<logic_fields::readPointsA, logic_fields::writePointsA>("Points"),
    customField<logic_fields::readPointsB, logic_fields::writePointsB>("PointsB"),
};
