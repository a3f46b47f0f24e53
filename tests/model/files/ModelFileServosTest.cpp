/*
 * Checks how servo records and the mix values of each flight mode are written to the model file
 * and read back. Small helpers turn a std::string into the sink of a JsonDoc and into the source
 * of a load, so a test can write lists, read hand-made fragments and look at the result in memory.
 * Servo elements address existing records by index and change just the members they hold, while
 * mix elements append a record to the list of their flight mode. Each test starts from a new
 * Model, and whole records are often compared byte by byte.
 */
#include "model/files/ModelFileServos.h"
#include "model/files/ModelFileFreeMixes.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// The model-file lists "Servos" and "Mixes-Values".
namespace {

// Sink callback for JsonDoc, with user pointing to the std::string that collects the text. The
// call with open set adds nothing, while the closing call still appends its count characters, so a
// last block handed over at close is kept.
int appendText(const char* buffer, int16_t count, bool open, bool close, void* user)
{
    if (!open) {
        static_cast<std::string*>(user)->append(buffer, count);
    }
    // Open and close answer 0, a plain block answers 1. With these answers the tests expect
    // writer.close() to return 0.
    return close || open ? 0 : 1;
}

// Returns the result of the load, 0 on success. Nothing is cleared first, so a second call on the
// same model builds on what the first one left, which some tests use on purpose.
int readText(Model& model, const std::string& text)
{
    // The source holds a pointer into text and no copy, so text has to stay alive and unchanged
    // until the load returns.
    JsonMemorySource source{text.data(), text.size(), 0};
    return readModelDocument(model, jsonMemorySource, &source);
}

// A document holding only the two lists, written by their writers.
std::string writeLists(const Model& model)
{
    // Declared before the writer and so destroyed after it, because the writer is given its
    // address as sink data.
    std::string text;
    JsonDoc writer;
    writer.openWrite(appendText, &text);
    writer.beginObject();
    // Each key is followed by its value and then endMember(). The two list writers put out
    // elements alone, so the brackets around them have to be opened and closed here.
    writer.writeKey("Servos");
    writer.beginObject();
    writer.writeKey("Type");
    writer.writeString("Servos");
    writer.endMember();
    writer.writeKey("Data");
    writer.beginArray();
    writeServosData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    writer.endMember();
    writer.writeKey("Mixes-Values");
    writer.beginArray();
    writeMixValuesData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    // EXPECT instead of ASSERT, since a failing ASSERT returns without a value, which does not
    // compile in a function that returns a string.
    EXPECT_EQ(writer.close(), 0);
    return text;
}

// Wraps the members of one servo element in a complete document. The text follows a comma, so
// members must not be empty: "Index":3 becomes {"Type":"Servo","Index":3}.
std::string servoFile(const std::string& members)
{
    return R"({"Servos":{"Type":"Servos","Data":[{"Type":"Servo",)" + members + "}]}}";
}

// Unlike "Servos", this section is a bare array without a Type and Data object around it. Here too
// members must hold at least one key.
std::string mixFile(const std::string& members)
{
    return R"({"Mixes-Values":[{"Type":"Mix",)" + members + "}]}";
}

// The exact text of servo 0 in a new model. Key order and the absence of spaces count, as the
// tests compare or search for it literally.
const std::string DefaultServoElement =
    R"({"Type":"Servo","Index":0,"Servo-Code":256,"Middle":0,"Max-Positive":100,)"
    R"("Max-Negative":-100,"Max-Positive-Limit":125,"Max-Negative-Limit":-125,)"
    R"("Fail-Safe-Pos":0,"Delay-Positive":0,"Delay-Negative":0,"Offset":0,)"
    R"("Servo-Reverse":0,"Curve":[0,0,0,0,0,0,0,0,0,0,0,0,0]})";

// Compares complete records, so a change in a field that the test does not name also makes it
// fail.
bool sameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

class ServoListFile : public ::testing::Test
{
protected:
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(ServoListFile, DefaultServoIsWrittenWithTheKeysInOrder)
{
    std::string text;
    JsonDoc writer;
    writer.openWrite(appendText, &text);
    writeServoJson(writer, *model->servo(0), 0);
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(text, DefaultServoElement);
}

TEST_F(ServoListFile, ModelFileHoldsTheListBetweenCommonAndUserMenu)
{
    std::string text;
    ASSERT_EQ(writeModelDocument(*model, appendText, &text), 0);
    // Searching for the first element together with the start of the second shows that the default
    // element ends where expected and that a comma joins the two.
    const size_t servos = text.find(R"("Servos":{"Type":"Servos","Data":[)" + DefaultServoElement +
                                    R"(,{"Type":"Servo","Index":1,)");
    ASSERT_NE(servos, std::string::npos);
    // A missing "Common" gives npos, the largest size_t, so this comparison fails in that case
    // too.
    EXPECT_LT(text.find(R"("Common":)"), servos);
    const size_t mixes = text.find(R"("Mixes-Values":[])");
    ASSERT_NE(mixes, std::string::npos);
    EXPECT_LT(servos, mixes);
    EXPECT_LT(mixes, text.find(R"("User-Menu":)"));
}

TEST_F(ServoListFile, StoredFieldsSurviveARoundTrip)
{
    ModelServo& servo = *model->servo(5);
    servo.servoCode = 283;
    // The values sit on or inside the limits that the clamping tests show, such as -200 for the
    // middle and -4000 for the offset. One outside would be changed by the reader and break the
    // comparison.
    servo.middle = -200;
    servo.maxPositive = 150;
    servo.maxNegative = -37;
    servo.maxPositiveLimit = 200;
    servo.maxNegativeLimit = 0;
    servo.failSafePos = -150;
    servo.delayPositive = 100;
    servo.delayNegative = 1;
    servo.offset = -4000;
    servo.flags |= ModelServo::FlagReversed;
    // With 13 points this runs from -90 to 12 * 15 - 90 = 90, so each point differs and none
    // reaches the clamp at 100.
    for (int i = 0; i < ModelServo::CurvePoints; ++i) {
        servo.curve[i] = static_cast<int8_t>(i * 15 - 90);
    }
    const std::string text = writeLists(*model);

    auto loaded = std::make_unique<Model>();
    ASSERT_EQ(readText(*loaded, text), 0);

    for (uint16_t i = 0; i < model->servos.count(); ++i) {
        const ModelServo& read = loaded->servos[i];
        ModelServo expected = model->servos[i];
        // The unassigned state does not survive the file: such a servo comes back with the first
        // file code, so the expected copy is adjusted before comparing.
        if (expected.servoCode == ModelServo::Unassigned) {
            expected.servoCode = ModelServo::FirstFileCode;
        }
        EXPECT_TRUE(sameBytes(&read, &expected, sizeof(ModelServo))) << "servo " << i;
    }
    // Writing the loaded model again must give the same text, which also holds for the servos
    // whose code changed on the way.
    EXPECT_EQ(writeLists(*loaded), text);
}

// Each member lies above its upper limit: code 400 becomes 311, middle 300 becomes 200. The
// negative travel and its limit end at 0, so 20 and 1 both become 0.
TEST_F(ServoListFile, ValuesAboveTheirRangesAreClamped)
{
    ASSERT_EQ(readText(*model, servoFile(R"("Index":2,"Servo-Code":400,"Middle":300,)"
                                         R"("Max-Positive":151,"Max-Negative":20,)"
                                         R"("Max-Positive-Limit":201,"Max-Negative-Limit":1,)"
                                         R"("Fail-Safe-Pos":151,"Delay-Positive":101,)"
                                         R"("Delay-Negative":101,"Offset":70000)")),
              0);
    ModelServo expected;
    // The record carries its own index, and the byte comparison covers it, so a default record has
    // to be given the channel first.
    expected.channel = 2;
    expected.servoCode = 311;
    expected.middle = 200;
    expected.maxPositive = 150;
    expected.maxNegative = 0;
    expected.maxPositiveLimit = 200;
    expected.maxNegativeLimit = 0;
    expected.failSafePos = 150;
    expected.delayPositive = 100;
    expected.delayNegative = 100;
    expected.offset = 4000;
    EXPECT_TRUE(sameBytes(model->servo(2), &expected, sizeof(ModelServo)));
}

// The counterpart at the lower limits: code -1 becomes 256 and offset -4001 becomes -4000. Both
// delays start at 0, so the negative one also turns -100 into 0.
TEST_F(ServoListFile, ValuesBelowTheirRangesAreClamped)
{
    ASSERT_EQ(readText(*model, servoFile(R"("Index":3,"Servo-Code":-1,"Middle":-201,)"
                                         R"("Max-Positive":-5,"Max-Negative":-151,)"
                                         R"("Max-Positive-Limit":-1,"Max-Negative-Limit":-999,)"
                                         R"("Fail-Safe-Pos":-151,"Delay-Positive":-1,)"
                                         R"("Delay-Negative":-100,"Offset":-4001)")),
              0);
    ModelServo expected;
    expected.channel = 3;
    expected.servoCode = 256;
    expected.middle = -200;
    expected.maxPositive = 0;
    expected.maxNegative = -150;
    expected.maxPositiveLimit = 0;
    expected.maxNegativeLimit = -200;
    expected.failSafePos = -150;
    expected.delayPositive = 0;
    expected.delayNegative = 0;
    expected.offset = -4000;
    EXPECT_TRUE(sameBytes(model->servo(3), &expected, sizeof(ModelServo)));
}

TEST_F(ServoListFile, MissingMembersLeaveTheRecordAsItIs)
{
    ModelServo& servo = *model->servo(3);
    servo.middle = 44;
    servo.curve[0] = 12;
    servo.flags |= ModelServo::FlagReversed;
    // A copy taken before the load; servo itself is a reference to the record that the load works
    // on.
    const ModelServo before = servo;

    ASSERT_EQ(readText(*model, servoFile(R"("Index":3)")), 0);

    EXPECT_TRUE(sameBytes(&servo, &before, sizeof(ModelServo)));
}

TEST_F(ServoListFile, ReverseFlagIsSetAndClearedWithoutTouchingTheTestState)
{
    ModelServo& servo = *model->servo(1);
    ServoRuntime& live = model->runtime.servos[1];
    // The running test lives in model->runtime, apart from the stored record, and a load of the
    // same servo must leave it alone.
    live.startTest(20);
    ASSERT_EQ(readText(*model, servoFile(R"("Index":1,"Servo-Reverse":7)")), 0);
    // A value other than 0 counts as true: 7 sets the one reverse bit and is not copied into flags
    // as a number.
    EXPECT_EQ(servo.flags, ModelServo::FlagReversed);
    ASSERT_EQ(readText(*model, servoFile(R"("Index":1,"Servo-Reverse":0)")), 0);
    EXPECT_EQ(servo.flags, 0);
    EXPECT_TRUE(live.testRunning());
    EXPECT_EQ(int{live.testCycle}, 20);
}

// Of the 15 numbers the first 13 are stored, with -101 cut to -100 and 300 to 100. The surplus 14
// and 15 are dropped without failing the load.
TEST_F(ServoListFile, CurveTakesAtMostThirteenClampedPoints)
{
    ASSERT_EQ(readText(*model, servoFile(R"("Index":0,"Curve":[1,-101,300,4,5,6,7,8,9,10,11,)"
                                         R"(12,13,14,15])")),
              0);
    const int8_t expected[ModelServo::CurvePoints] = {1, -100, 100, 4,  5,  6, 7,
                                                      8, 9,    10,  11, 12, 13};
    EXPECT_TRUE(sameBytes(model->servo(0)->curve, expected, sizeof(expected)));
}

TEST_F(ServoListFile, CurveStopsAtTheFirstElementThatIsNoInteger)
{
    // Marks the point where the string stands. After the load it still holds 33, and the 5 behind
    // the string is not stored either, so point 4 stays 0.
    model->servo(0)->curve[3] = 33;
    ASSERT_EQ(readText(*model, servoFile(R"("Index":0,"Curve":[1,2,3,"x",5])")), 0);
    const int8_t expected[5] = {1, 2, 3, 33, 0};
    EXPECT_TRUE(sameBytes(model->servo(0)->curve, expected, sizeof(expected)));
}

// Valid indexes run from 0 to 23. Index 24 is passed over with result 0, and the loop makes sure
// that its middle of 10 reached no other servo.
TEST_F(ServoListFile, IndexPastTheServoCountIsSkipped)
{
    ASSERT_EQ(readText(*model, servoFile(R"("Index":24,"Middle":10)")), 0);
    EXPECT_EQ(model->servos.count(), 24);
    for (const ModelServo& servo : model->servos) {
        EXPECT_EQ(int{servo.middle}, 0);
    }
}

// An index that is negative, absent or a string ends the load with result 1, unlike one that is
// merely too large.
TEST_F(ServoListFile, MissingOrNegativeIndexEndsTheLoad)
{
    EXPECT_EQ(readText(*model, servoFile(R"("Index":-1,"Middle":10)")), 1);
    EXPECT_EQ(readText(*model, servoFile(R"("Middle":10)")), 1);
    EXPECT_EQ(readText(*model, servoFile(R"("Index":"3","Middle":10)")), 1);
}

TEST_F(ServoListFile, ElementTypeIsMatchedWithoutRegardToCase)
{
    ASSERT_EQ(readText(*model, R"({"Servos":{"Type":"Servos","Data":[)"
                               R"({"Type":"servo","Index":4,"Middle":-9}]}})"),
              0);
    EXPECT_EQ(int{model->servo(4)->middle}, -9);
}

class MixValuesFile : public ::testing::Test
{
protected:
    // Gives access to one entry of a flight mode's list; the entry must already exist, so tests
    // check the count or add the mix first.
    FunctionMix& values(int flightMode, uint16_t index)
    {
        return model->flightModes[flightMode].mixValues[index];
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(MixValuesFile, DefaultValuesAreWrittenWithTheKeysInOrder)
{
    std::string text;
    JsonDoc writer;
    writer.openWrite(appendText, &text);
    // The flight mode is no part of FunctionMix. It is passed separately, and the 3 appears as
    // "Flight-Mode":3.
    writeMixJson(writer, FunctionMix(), 3);
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(text, R"({"Type":"Mix","Flight-Mode":3,"Intensity":0,"DelayP":0,"DelayN":0,)"
                    R"("DelaySwP":0,"DelaySwN":0,"SmthCrv":0,"Switch":"0,0,0,1,1,4000,-1,0",)"
                    R"("S-Output":[100,100,100,100],"S-OutputN":[100,100,100,100],)"
                    R"("Direction":1,"M-Link":0,"S-Link":0,"M-Trim":0,"S-DR":0,"S-Diff":1,)"
                    R"("Curve-Type":0,"Points-In":[0],"Points-Out":[0]})");
}

TEST_F(MixValuesFile, ValuesOfEveryFlightModeSurviveARoundTrip)
{
    // Has to be set in both models, because the reader drops elements for flight modes that are
    // not in use.
    model->flightModeCount = 2;
    FunctionMix first;
    first.intensity = -100;
    first.delayPos = 100;
    first.delayNeg = 3;
    first.switchDelayPos = 4;
    first.switchDelayNeg = 99;
    // The shifted parts are 2 << 1 = 4 and 1 << 3 = 8, which set two small number fields beside
    // the named option bits.
    first.options =
        FunctionMix::OptionMasterTrim | FunctionMix::OptionSlaveRate | (2 << 1) | (1 << 3);
    const int8_t outputs[4] = {0, 125, 60, 7};
    const int8_t outputsNeg[4] = {1, 2, 3, 125};
    std::memcpy(first.slaveOutput, outputs, 4);
    std::memcpy(first.slaveOutputNeg, outputsNeg, 4);
    first.curveType = 10;
    first.smoothCurve = 1;
    // Seven points, from -125 to 115 for the inputs and from 100 down to -80 for the outputs, so a
    // swapped or shifted point shows up.
    for (int i = 0; i < 7; ++i) {
        first.curvePointsIn[i] = static_cast<int8_t>(-125 + 40 * i);
        first.curvePointsOut[i] = static_cast<int8_t>(100 - 30 * i);
    }
    ASSERT_TRUE(readSwitchItem("2,1,0,1,1,1500,-1,0", first.mixSwitch));
    FunctionMix second;
    second.intensity = 42;
    ASSERT_EQ(model->addMix(1, 2, false, first), 0);
    ASSERT_EQ(model->addMix(4, 3, false, second), 0);
    // Makes the same mix differ between the flight modes, as 17 here against -100 in mode 0. A
    // reader that mixed up the modes would be noticed.
    values(1, 0).intensity = 17;
    const std::string text = writeLists(*model);

    auto loaded = std::make_unique<Model>();
    loaded->flightModeCount = 2;
    ASSERT_EQ(readText(*loaded, text), 0);

    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(loaded->flightModes[f].mixValues.count(), 2) << "flight mode " << f;
        for (uint16_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(
                sameBytes(&loaded->flightModes[f].mixValues[i], &values(f, i), sizeof(FunctionMix)))
                << "flight mode " << f << " mix " << i;
        }
    }
    EXPECT_EQ(loaded->flightModes[1].mixValues[0].intensity, 17);
    EXPECT_EQ(writeLists(*loaded), text);
}

// The negative outputs start as a copy of the positive ones, after clamping and with the default
// of 100 for entries that are absent.
TEST_F(MixValuesFile, MissingNegativeOutputsTakeThePositiveOnes)
{
    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":0,"S-Output":[50,60])")), 0);
    ASSERT_EQ(model->flightModes[0].mixValues.count(), 1);
    const int8_t expected[4] = {50, 60, 100, 100};
    EXPECT_TRUE(sameBytes(values(0, 0).slaveOutput, expected, 4));
    EXPECT_TRUE(sameBytes(values(0, 0).slaveOutputNeg, expected, 4));

    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":0,"S-Output":[130,-5,20],)"
                                       R"("S-OutputN":[7])")),
              0);
    // The second element was appended, so it is entry 1. From [130,-5,20] come 125, 0, 20 and the
    // default 100; "S-OutputN":[7] then replaces just the first of the copied negatives.
    const int8_t positive[4] = {125, 0, 20, 100};
    const int8_t negative[4] = {7, 0, 20, 100};
    EXPECT_TRUE(sameBytes(values(0, 1).slaveOutput, positive, 4));
    EXPECT_TRUE(sameBytes(values(0, 1).slaveOutputNeg, negative, 4));
}

TEST_F(MixValuesFile, ValuesAreClampedAndOptionsSet)
{
    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":0,"Intensity":-101,"DelayP":101,)"
                                       R"("DelayN":-1,"DelaySwP":500,"DelaySwN":50,)"
                                       R"("M-Link":3,"S-Link":-1,"Direction":0,"M-Trim":2,)"
                                       R"("S-DR":1,"S-Diff":0,"SmthCrv":9,"Curve-Type":13)")),
              0);
    const FunctionMix& mix = values(0, 0);
    EXPECT_EQ(mix.intensity, -100);
    EXPECT_EQ(mix.delayPos, 100);
    EXPECT_EQ(mix.delayNeg, 0);
    EXPECT_EQ(mix.switchDelayPos, 100);
    EXPECT_EQ(mix.switchDelayNeg, 50);
    // M-Link 3 is cut to 2 and stored as 2 << 1. Comparing the whole field also shows that
    // Direction 0, S-Diff 0 and S-Link -1 leave no bit behind.
    EXPECT_EQ(mix.options, (2 << 1) | FunctionMix::OptionMasterTrim | FunctionMix::OptionSlaveRate);
    EXPECT_EQ(mix.smoothCurve, 1);
    EXPECT_EQ(int{mix.curveType}, 12);
}

TEST_F(MixValuesFile, AbsentMembersKeepTheDefaults)
{
    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":0)")), 0);
    const FunctionMix defaults;
    EXPECT_TRUE(sameBytes(&values(0, 0), &defaults, sizeof(FunctionMix)));
}

// An absent or negative flight mode ends the load with result 1, and no half-read record is left
// in the list.
TEST_F(MixValuesFile, FlightModeIsRequired)
{
    EXPECT_EQ(readText(*model, mixFile(R"("Intensity":5)")), 1);
    EXPECT_EQ(readText(*model, mixFile(R"("Flight-Mode":-1)")), 1);
    EXPECT_EQ(model->flightModes[0].mixValues.count(), 0);
}

TEST_F(MixValuesFile, ElementsForFlightModesNotInUseOrAFullListAreDropped)
{
    // A new model does not use flight mode 1, although its list exists; the element is dropped and
    // the load still succeeds.
    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":1,"Intensity":5)")), 0);
    EXPECT_EQ(model->flightModes[1].mixValues.count(), 0);

    for (int i = 0; i < FreeMix::MaxMixes; ++i) {
        ASSERT_EQ(model->flightModes[0].mixValues.append(FunctionMix()), 0);
    }
    // With the list full, one more element is dropped as well. Entry 29 keeps intensity 0, so the
    // 5 did not overwrite it.
    ASSERT_EQ(readText(*model, mixFile(R"("Flight-Mode":0,"Intensity":5)")), 0);
    EXPECT_EQ(model->flightModes[0].mixValues.count(), FreeMix::MaxMixes);
    EXPECT_EQ(values(0, 29).intensity, 0);
}

} // namespace
