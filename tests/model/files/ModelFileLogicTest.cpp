/*
 * Checks how logic switches and sequencers are stored in the model file. Small documents are built
 * around the members under test and given to readText, and models are written with writeText so
 * that the text can be searched or compared. Both kinds of element name the slot they fill, a
 * logic switch by an index from 0 and a sequencer by an ID from 1. The slots exist before anything
 * is read, so an absent logic switch key leaves its field as it was.
 */
#include "model/files/ModelFileLogic.h"

#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

// The model-file members "LogSwitch" and "Sequence".
namespace {

// `members` follows a comma, so it must hold at least one member for the text to be valid JSON.
std::string logicFile(const std::string& members)
{
    return R"({"LogSwitch":{"Type":"LogSwitch","Data":[{"Type":"Log-Sw",)" + members + "}]}}";
}

std::string sequenceFile(const std::string& members)
{
    return R"({"Sequence":[{"Type":"Seq",)" + members + "}]}";
}

// True when the keys occur in `text` in this order, starting at `from`.
bool keysInOrder(const std::string& text, size_t from, std::initializer_list<const char*> keys)
{
    size_t at = from;
    for (const char* key : keys) {
        at = text.find(std::string("\"") + key + "\"", at);
        if (at == std::string::npos) {
            return false;
        }
        // Steps past the match, so that a key listed twice, such as "Type", has to occur twice.
        // Quoted values match too, which is how "LogSwitch" is found after "Type".
        ++at;
    }
    return true;
}

// The text of a member of the file's root object up to the next member.
std::string member(const std::string& text, const char* name)
{
    const size_t start = text.find(std::string("\"") + name + "\":");
    if (start == std::string::npos) {
        return {};
    }
    const size_t end = text.find("]},\"", start);
    // "LogSwitch" ends with the object around its array and "Sequence" with the array itself, so
    // both endings are searched for and the nearer one wins. An ending that is not found gives
    // npos, the largest size_t, and so loses.
    const size_t arrayEnd = text.find("}],\"", start);
    return text.substr(start, std::min(end, arrayEnd) - start);
}

void fillLogicSwitch(LogicSwitch& s)
{
    s.state = LogicSwitch::StateEnabled;
    s.label = "Gear";
    s.switch1.assignProportional(3, 4);
    s.switch2.assignSource(SwitchItem::KindSequencerFirst + 2, 500, 0);
    s.setConditions(LogicSwitch::ConditionNear, LogicSwitch::ConditionAbsAbove);
    s.value1 = -1234;
    s.value2 = 4000;
    s.logicOperator = LogicSwitch::OperatorXor;
    s.setChangeTypes(LogicSwitch::ChangeDelay, LogicSwitch::ChangeRamp);
    s.upTime = 15;
    s.downTime = -7;
}

void fillSequencer(Sequencer& s)
{
    s.switchItem.assignInput(2, 3, 4000);
    s.label = "Doors";
    s.overrideChannel = 7;
    s.flags = Sequencer::FlagCycle | Sequencer::FlagFinish;
    // 9999 and -125 lie at the edge of what the reader takes: a time of 10000 is dropped, and a
    // value of -200 is raised to -125.
    s.insertPoint(5, 100);
    s.insertPoint(9999, -125);
    s.insertPointB(0, 12);
}

TEST(ModelFileLogic, RoundTripKeepsEveryStoredField)
{
    Model source;
    fillLogicSwitch(source.logicSwitches[5]);
    fillSequencer(source.sequencers[9]);
    const std::string text = writeText(source);

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    const LogicSwitch& s = copy.logicSwitches[5];
    // The file has no key for the short label; L6 belongs to slot 5 itself.
    EXPECT_STREQ(s.shortLabel, "L6");
    EXPECT_STREQ(s.label.c_str(), "Gear");
    EXPECT_EQ(s.state, LogicSwitch::StateEnabled);
    EXPECT_TRUE(s.switch1.hasFlag(SwitchItem::FlagProportional));
    const int16_t control1 = s.switch1.controlId;
    EXPECT_EQ(control1, 4);
    EXPECT_EQ(s.switch2.kind, SwitchItem::KindSequencerFirst + 2);
    const int16_t threshold2 = s.switch2.threshold;
    EXPECT_EQ(threshold2, 500);
    // Both conditions share one byte, A in the low four bits and B in the high four: A = 6 and B =
    // 4 give 0x46.
    EXPECT_EQ(s.conditions, 0x46);
    EXPECT_EQ(s.value1, -1234);
    EXPECT_EQ(s.value2, 4000);
    EXPECT_EQ(s.logicOperator, LogicSwitch::OperatorXor);
    EXPECT_EQ(s.changeTypes, 0x01);
    EXPECT_EQ(s.upTime, 15);
    EXPECT_EQ(s.downTime, -7);

    const Sequencer& q = copy.sequencers[9];
    EXPECT_STREQ(q.label.c_str(), "Doors");
    const int16_t switchControl = q.switchItem.controlId;
    EXPECT_EQ(switchControl, 3);
    EXPECT_EQ(q.overrideChannel, 7);
    EXPECT_EQ(q.flags, Sequencer::FlagCycle | Sequencer::FlagFinish);
    ASSERT_EQ(q.countA, 2);
    EXPECT_EQ(q.timesA[1], 9999);
    EXPECT_EQ(q.valuesA[1], -125);
    ASSERT_EQ(q.countB, 1);
    EXPECT_EQ(q.valuesB[0], 12);

    EXPECT_EQ(member(writeText(copy), "LogSwitch"), member(text, "LogSwitch"));
    EXPECT_EQ(member(writeText(copy), "Sequence"), member(text, "Sequence"));
}

TEST(ModelFileLogic, WritesEveryItemWithItsKeysInOrder)
{
    Model model;
    const std::string text = writeText(model);
    EXPECT_TRUE(keysInOrder(text, 0, {"Servos", "LogSwitch", "Functions"}));
    EXPECT_TRUE(keysInOrder(text, 0, {"Sequence", "Lua"}));

    const size_t logic = text.find("\"LogSwitch\"");
    EXPECT_TRUE(keysInOrder(text, logic,
                            {"Type", "LogSwitch", "Data", "Type", "Log-Sw", "Index", "Enabled",
                             "Label", "Switch1", "Switch2", "Cond1", "Cond2", "Value1", "Value2",
                             "Log-Type", "Up-Type", "Dn-Type", "Up-Time", "Dn-Time"}));
    const size_t sequence = text.find("\"Sequence\"");
    EXPECT_TRUE(keysInOrder(text, sequence,
                            {"Type", "Seq", "ID", "Switch", "Label", "Override", "Asymm", "Cycle",
                             "Finish", "Points", "PointsB"}));

    size_t elements = 0;
    // The model was not changed, so the 24 elements show that unused slots are written too.
    for (size_t at = text.find("\"Log-Sw\""); at != std::string::npos;
         at = text.find("\"Log-Sw\"", at + 1)) {
        ++elements;
    }
    EXPECT_EQ(elements, 24u);
    EXPECT_NE(member(text, "Sequence").find(R"("ID":10,)"), std::string::npos);
}

TEST(ModelFileLogic, LogicSwitchNeedsAnIndex)
{
    Model model;
    // A missing or negative index ends the load with 1, but 24, the first index past the last
    // slot, is skipped with result 0.
    EXPECT_EQ(readText(model, logicFile(R"("Label":"x")")), 1);
    EXPECT_EQ(readText(model, logicFile(R"("Index":-1,"Label":"x")")), 1);
    EXPECT_EQ(readText(model, logicFile(R"("Index":24,"Label":"x")")), 0);
    for (uint16_t i = 0; i < model.logicSwitches.count(); ++i) {
        EXPECT_STREQ(model.logicSwitches[i].label.c_str(), "");
    }
}

TEST(ModelFileLogic, LogicSwitchValuesAreClampedOrTruncated)
{
    Model model;
    // Choices are clamped: condition 9 becomes 6 and operator 12 becomes 8. Plain numbers keep
    // their low bits instead: 70000 - 65536 = 4464, -32769 + 65536 = 32767, and for the one-byte
    // time 300 - 256 = 44.
    ASSERT_EQ(readText(model, logicFile(R"("Index":2,"Enabled":5,"Cond1":9,"Cond2":-3,)"
                                        R"("Value1":70000,"Value2":-32769,"Log-Type":12,)"
                                        R"("Up-Type":5,"Dn-Type":-1,"Up-Time":300,"Dn-Time":-1)")),
              0);
    const LogicSwitch& s = model.logicSwitches[2];
    EXPECT_EQ(s.state, LogicSwitch::StateEnabled);
    EXPECT_EQ(s.conditionA(), 6);
    EXPECT_EQ(s.conditionB(), 0);
    EXPECT_EQ(s.value1, 4464);
    EXPECT_EQ(s.value2, 32767);
    EXPECT_EQ(s.logicOperator, 8);
    EXPECT_EQ(s.upType(), 1);
    EXPECT_EQ(s.downType(), 0);
    EXPECT_EQ(s.upTime, 44);
    EXPECT_EQ(s.downTime, -1);
}

TEST(ModelFileLogic, AbsentLogicSwitchKeysKeepTheFields)
{
    Model model;
    ASSERT_EQ(readText(model,
                       logicFile(R"("Index":0,"Cond2":3,"Label":")" + std::string(40, 'x') + "\"")),
              0);
    const LogicSwitch& s = model.logicSwitches[0];
    EXPECT_EQ(s.conditions, 0x31);     // condition A keeps its default 1
    EXPECT_STREQ(s.label.c_str(), ""); // an over-long label is not taken
    EXPECT_EQ(s.state, 0);
    EXPECT_TRUE(s.switch1.hasFlag(SwitchItem::FlagProportionalAllowed));
}

TEST(ModelFileLogic, SequencerNeedsAnId)
{
    Model model;
    // A missing ID gives 5, not the 1 of a logic switch without an index. IDs outside 1 to 10 are
    // skipped; the lowest 32-bit number is among them because taking 1 from it to get a slot would
    // overflow.
    EXPECT_EQ(readText(model, sequenceFile(R"("Label":"x")")), 5);
    EXPECT_EQ(readText(model, sequenceFile(R"("ID":0,"Label":"x")")), 0);
    EXPECT_EQ(readText(model, sequenceFile(R"("ID":11,"Label":"x")")), 0);
    EXPECT_EQ(readText(model, sequenceFile(R"("ID":-2147483648,"Label":"x")")), 0);
    for (const Sequencer& s : model.sequencers) {
        EXPECT_STREQ(s.label.c_str(), "");
    }
    EXPECT_EQ(readText(model, sequenceFile(R"("ID":10,"Label":"x")")), 0);
    EXPECT_STREQ(model.sequencers[9].label.c_str(), "x");
}

TEST(ModelFileLogic, SequencerValuesAreClampedAndBadPointsDropped)
{
    Model model;
    // [20,7] repeats a time and is dropped, so the first point at 20 stays, its 200 clamped to
    // 125. Also dropped are the point with one number, the string, and times outside 0 to 9999;
    // 65541 would pass as 5 if it were cut to 16 bits first. Three points remain, in order of
    // time.
    ASSERT_EQ(readText(model, sequenceFile(R"("ID":1,"Override":30,"Asymm":0,"Cycle":2,)"
                                           R"("Points":[[20,200],[10,-5],[20,7],[5],[10000,1],)"
                                           R"([-1,1],[65541,1],"x",[30,-200]])")),
              0);
    const Sequencer& s = model.sequencers[0];
    EXPECT_EQ(s.overrideChannel, 24);
    EXPECT_EQ(s.flags, Sequencer::FlagCycle);
    ASSERT_EQ(s.countA, 3);
    EXPECT_EQ(s.timesA[0], 10);
    EXPECT_EQ(s.valuesA[0], -5);
    EXPECT_EQ(s.timesA[1], 20);
    EXPECT_EQ(s.valuesA[1], 125);
    EXPECT_EQ(s.valuesA[2], -125);

    ASSERT_EQ(readText(model, sequenceFile(R"("ID":2,"Override":-4)")), 0);
    EXPECT_EQ(model.sequencers[1].overrideChannel, 0);
}

TEST(ModelFileLogic, AsymmetricSequencerWithListBRestsAtTheEndOfB)
{
    Model model;
    ASSERT_EQ(readText(model, sequenceFile(R"("ID":3,"Asymm":1,"Points":[[10,100]],)"
                                           R"("PointsB":[[5,20],[15,-40]])")),
              0);
    ASSERT_EQ(readText(model, sequenceFile(R"("ID":4,"Asymm":1,"Points":[[10,100]])")), 0);
    EXPECT_EQ(model.runtime.sequencers[2].elapsed, 0) << "the reader leaves the runtime alone";
    model.restSequencers();
    const Sequencer& s = model.sequencers[2];
    const SequencerRuntime& live = model.runtime.sequencers[2];
    // The rest position is the last time in list B: 15 gives 1500, so one unit of point time is
    // 100 of elapsed. The value there, -40, gives an output of -1600, which is 40 for each unit.
    EXPECT_EQ(live.elapsed, 1500);
    EXPECT_EQ(s.flags, Sequencer::FlagAsymmetric);
    EXPECT_EQ(s.outputValue(live), -1600);
    // Sequencer 4 is asymmetric too but has no list B, so it rests at the start.
    EXPECT_EQ(model.runtime.sequencers[3].elapsed, 0);
}

} // namespace
