/*
 * Checks how snap-roll settings travel between a Model and its JSON file form. Texts are built by
 * hand or by the model writer, loaded through readText, and compared with the record held in each
 * flight mode. The number of flight modes has to be set before a load, because the reader checks
 * the flight mode index of an element against it. Loads that should succeed answer 0, and a bad
 * index answers 1. The round trip ends by writing the loaded model again and comparing the whole
 * text.
 */
#include "model/files/ModelFileFlightModes.h"
#include "model/files/ModelFileReader.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The element writer emits only the array members, so the enclosing object, the key and the array
// are opened and closed here to give a text that readText accepts. A failed close is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string writeSnapRolls(const Model& model)
{
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writer.beginObject();
    writer.writeKey("SnapRolls");
    writer.beginArray();
    writeSnapRollsData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    EXPECT_EQ(writer.close(), 0);
    return sink.text;
}

// The members follow the type inside the same object, so a non-empty string must start with a
// comma: ,"Mode":1 gives {"SnapRolls":[{"Type":"SnapRoll","Mode":1}]}.
std::string snapRollFile(const std::string& members)
{
    return R"({"SnapRolls":[{"Type":"SnapRoll")" + members + "}]}";
}

// The count decides which indexes a load accepts: with 2 modes, 0 and 1 are valid and 2 is not.
std::unique_ptr<Model> modelWithModes(int modes)
{
    auto model = std::make_unique<Model>();
    model->flightModeCount = static_cast<uint8_t>(modes);
    return model;
}

// The parts of a control source that its text form carries.
bool sameSource(const SwitchItem& a, const SwitchItem& b)
{
    return a.controlId == b.controlId && a.threshold == b.threshold && a.kind == b.kind &&
           a.flags == b.flags;
}

} // namespace

TEST(SnapRollTest, DefaultRecordHasTheFourStandardDirections)
{
    const FlightMode mode;
    const SnapRoll& snap = mode.snapRoll;
    EXPECT_EQ(snap.mode, SnapRoll::ModeMaster);
    // Each index is one combination of aileron and elevator signs, and the rudder sign is the
    // opposite of their product: index 0 has +100 and -100, so the rudder is +100.
    const int8_t aileron[] = {100, 100, -100, -100};
    const int8_t elevator[] = {-100, 100, -100, 100};
    const int8_t rudder[] = {100, -100, -100, 100};
    for (int i = 0; i < SnapRoll::Directions; ++i) {
        EXPECT_EQ(snap.aileron[i], aileron[i]);
        EXPECT_EQ(snap.elevator[i], elevator[i]);
        EXPECT_EQ(snap.rudder[i], rudder[i]);
        EXPECT_EQ(snap.delayPos[i], 0);
        EXPECT_EQ(snap.delayNeg[i], 0);
        EXPECT_FALSE(snap.switches[i].isAssigned());
        EXPECT_EQ(snap.switches[i].flags, 0x10);
    }
    EXPECT_FALSE(snap.masterSwitch.isAssigned());
    EXPECT_EQ(snap.masterSwitch.flags, 0x50);
    // The unary plus makes a temporary value, so the assertion binds its reference to that and not
    // to the field itself.
    EXPECT_EQ(+snap.masterSwitch.threshold, 4000);
    EXPECT_EQ(snap.masterSwitch.inputIndex, 255);
}

// One rejected element, given as the members that follow its type, with the leading comma
// snapRollFile needs.
struct BadIndexCase
{
    const char* members;
};

// GoogleTest finds this overload by argument type and prints the JSON members when a case fails.
void PrintTo(const BadIndexCase& c, std::ostream* os)
{
    *os << c.members;
}

class SnapRollBadIndexCases : public ::testing::TestWithParam<BadIndexCase>
{
};

TEST_P(SnapRollBadIndexCases, EndTheLoadWithResultOne)
{
    auto model = modelWithModes(2);
    EXPECT_EQ(readText(*model, snapRollFile(GetParam().members)), 1);
}

// With two modes these are an index equal to the count, a negative one, a string in place of an
// integer, and no index at all.
INSTANTIATE_TEST_SUITE_P(SnapRollTest, SnapRollBadIndexCases,
                         ::testing::Values(BadIndexCase{R"(,"Flight-Mode":2)"},
                                           BadIndexCase{R"(,"Flight-Mode":-1)"},
                                           BadIndexCase{R"(,"Flight-Mode":"1")"},
                                           BadIndexCase{R"(,"Mode":1)"}));

TEST(SnapRollTest, ReadClampsAndKeepsMissingElements)
{
    auto model = modelWithModes(2);
    ASSERT_EQ(readText(*model, snapRollFile(R"(,"Flight-Mode":1,"Ail":[150,-150],)"
                                            R"("Elev":[7,"x",9],"DelP":[101,-5],"DelN":[50])")),
              0);
    const SnapRoll& snap = model->flightModes[1].snapRoll;
    // Deflections are limited to -125..125, so 150 and -150 end at the two bounds.
    EXPECT_EQ(snap.aileron[0], 125);
    EXPECT_EQ(snap.aileron[1], -125);
    // The array had only two elements, so the last two directions keep their default of -100.
    EXPECT_EQ(snap.aileron[2], -100);
    EXPECT_EQ(snap.aileron[3], -100);
    EXPECT_EQ(snap.elevator[0], 7);
    EXPECT_EQ(snap.elevator[1], 100); // not an integer: kept
    // The rejected string still uses up its position, so the 9 after it lands in index 2.
    EXPECT_EQ(snap.elevator[2], 9);
    EXPECT_EQ(snap.rudder[0], 100);
    // Delays are limited to 0..100: 101 becomes 100 and -5 becomes 0.
    EXPECT_EQ(snap.delayPos[0], 100);
    EXPECT_EQ(snap.delayPos[1], 0);
    EXPECT_EQ(snap.delayNeg[0], 50);
    // Flight mode 0 is untouched.
    EXPECT_EQ(model->flightModes[0].snapRoll.aileron[0], 100);
}

TEST(SnapRollTest, ModeSetsAndClearsOnlyBitZero)
{
    auto model = modelWithModes(1);
    ASSERT_EQ(readText(*model, snapRollFile(R"(,"Flight-Mode":0,"Mode":5)")), 0);
    EXPECT_EQ(model->flightModes[0].snapRoll.mode, 1);
    // Bit 1 is set by hand so that the second load can show that clearing bit 0 leaves it alone:
    // 0x03 becomes 0x02.
    model->flightModes[0].snapRoll.mode = 0x03;
    ASSERT_EQ(readText(*model, snapRollFile(R"(,"Flight-Mode":0,"Mode":0)")), 0);
    EXPECT_EQ(model->flightModes[0].snapRoll.mode, 0x02);
}

// Six switch texts carry control ids 1 to 6. The load still answers 0, and the four directions
// hold ids 1 to 4 in order.
TEST(SnapRollTest, SwitchArrayFillsFourAndIgnoresTheRest)
{
    auto model = modelWithModes(1);
    std::string switches;
    for (int i = 1; i <= 6; ++i) {
        switches +=
            std::string(i > 1 ? "," : "") + "\"" + std::to_string(i) + ",0,0,0,1,4000,-1,0\"";
    }
    ASSERT_EQ(readText(*model, snapRollFile(R"(,"Flight-Mode":0,"Switch":[)" + switches + "]")), 0);
    for (int i = 0; i < SnapRoll::Directions; ++i) {
        EXPECT_EQ(+model->flightModes[0].snapRoll.switches[i].controlId, i + 1);
    }
}

TEST(SnapRollTest, WrittenSnapRollsReadBackEqual)
{
    auto written = modelWithModes(2);
    // Only mode 1 is changed, and mostly in different directions per field, so values stored under
    // a wrong index or in the wrong mode show up.
    SnapRoll& snap = written->flightModes[1].snapRoll;
    snap.mode = SnapRoll::ModeSingle;
    snap.masterSwitch.assignInput(2, 5, -4000);
    snap.switches[3].assignInput(4, 7, 4000);
    snap.aileron[2] = -125;
    snap.elevator[1] = 33;
    snap.rudder[0] = -1;
    snap.delayPos[3] = 100;
    snap.delayNeg[2] = 12;
    const std::string text = writeSnapRolls(*written);
    // The prefix {"SnapRolls":[ is 14 characters long, so the object of flight mode 0 must come
    // first and start with exactly these members.
    EXPECT_EQ(text.find(R"({"Type":"SnapRoll","Flight-Mode":0,"Mode":0,"Master-Sw":)"), 14u);

    auto read = modelWithModes(2);
    ASSERT_EQ(readText(*read, text), 0);
    const SnapRoll& a = snap;
    const SnapRoll& b = read->flightModes[1].snapRoll;
    EXPECT_EQ(b.mode, SnapRoll::ModeSingle);
    EXPECT_EQ(std::memcmp(a.aileron, b.aileron, sizeof(a.aileron)), 0);
    EXPECT_EQ(std::memcmp(a.elevator, b.elevator, sizeof(a.elevator)), 0);
    EXPECT_EQ(std::memcmp(a.rudder, b.rudder, sizeof(a.rudder)), 0);
    EXPECT_EQ(std::memcmp(a.delayPos, b.delayPos, sizeof(a.delayPos)), 0);
    EXPECT_EQ(std::memcmp(a.delayNeg, b.delayNeg, sizeof(a.delayNeg)), 0);
    EXPECT_TRUE(sameSource(a.masterSwitch, b.masterSwitch));
    EXPECT_TRUE(sameSource(a.switches[3], b.switches[3]));
    // Writing the loaded model again also covers flight mode 0 and the written fields not compared
    // one by one above.
    EXPECT_EQ(writeSnapRolls(*read), text);
}

TEST(SnapRollTest, OneObjectPerFlightModeInUse)
{
    auto model = modelWithModes(3);
    const std::string text = writeSnapRolls(*model);
    size_t objects = 0;
    // The closing quote belongs to the search text, so the enclosing key "SnapRolls" is not
    // counted as an object.
    for (size_t at = text.find("\"SnapRoll\""); at != std::string::npos;
         at = text.find("\"SnapRoll\"", at + 1)) {
        ++objects;
    }
    EXPECT_EQ(objects, 3u);
    EXPECT_NE(text.find(R"("Flight-Mode":2)"), std::string::npos);
}
