/*
 * Checks how flight modes are read from and written to the model file. Reading tests wrap a few
 * members into a "Flight-Modes" section, load it into a model without flight modes and compare the
 * clamped or defaulted fields. Reading adds modes behind those present, and the model type decides
 * which members are taken, so both count and type must be set before a section is read alone.
 * Round-trip tests fill a model, write it, read it back and expect the second text to equal the
 * first. Tests on whole files also save and restore running settings that such a read changes.
 */
#include "model/files/ModelFileFlightModes.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The "Flight-Modes" member as the model file frames it.
std::string writeFlightModes(const Model& model)
{
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writer.beginObject();
    writer.writeKey("Flight-Modes");
    writer.beginObject();
    writer.writeKey("Type");
    writer.writeString("Flight-Modes");
    writer.endMember();
    writer.writeKey("Data");
    writer.beginArray();
    // Writes only the elements of the array, which is why the frame around them is built by hand
    // here. Each writeKey is paired with an endMember, also when the value is an object or an
    // array.
    writeFlightModesData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    writer.endMember();
    writer.endObject();
    // Reports a writer error here, before the text goes into a comparison.
    EXPECT_EQ(writer.close(), 0);
    return sink.text;
}

// A file holding the given "Fl-Mode" objects' members.
std::string flightModeFile(std::initializer_list<std::string> elements)
{
    std::string data;
    for (const std::string& members : elements) {
        // Here members bring their own leading comma, or are empty for a mode that has nothing but
        // its type. The separator between elements depends on data, which is no longer empty after
        // the first one.
        data += std::string(data.empty() ? "" : ",") + R"({"Type":"Fl-Mode")" + members + "}";
    }
    return R"({"Flight-Modes":{"Type":"Flight-Modes","Data":[)" + data + "]}}";
}

// A model about to be read: no flight mode yet, of the given type.
std::unique_ptr<Model> emptyModel(int32_t type = Model::TypeAircraft)
{
    auto model = std::make_unique<Model>();
    // A default model already has one flight mode; left in place, it would push the modes from the
    // file to later indexes.
    model->flightModeCount = 0;
    model->modelType = type;
    return model;
}

// Reads one "Fl-Mode" element into an empty model; its flight mode 0.
const FlightMode& readOne(Model& model, const std::string& members)
{
    // Expects success, so this helper suits input that is clamped or ignored but not input that
    // fails. The returned reference points into the model: it must not outlive it, and a later
    // read into the same model changes what it shows.
    EXPECT_EQ(readText(model, flightModeFile({members})), 0);
    EXPECT_EQ(model.flightModeCount, 1);
    return model.flightModes[0];
}

void setSwitch(SwitchItem& item, int16_t controlId)
{
    // Callers pass a different control id for each switch of a mode, so two switches swapped on
    // the way through the file would change the text.
    item.assignInput(3, controlId, -4000);
}

// Sets every stored field of the mode away from its default.
void fillMode(FlightMode& mode, int seed)
{
    mode.label = ("Mode " + std::to_string(seed)).c_str();
    setCharField(mode.audio, "fm.wav");
    // All values here must stay within the limits applied on reading, or the text written after
    // the round trip would differ. The delay, for one, is capped at 100.
    mode.delay = static_cast<int16_t>(10 + seed);
    setSwitch(mode.modeSwitch, static_cast<int16_t>(seed + 1));
    for (int i = 0; i < DigitalTrim::Count; ++i) {
        DigitalTrim& trim = mode.digitalTrims[i];
        // Functions 1 to 6 keep their trim value. Some higher ones, such as 36 or 42, have it
        // replaced on reading and would break the round trip.
        trim.functionId = static_cast<int16_t>(i + 1);
        trim.value = static_cast<int8_t>(-10 - i);
        trim.stored = static_cast<int8_t>(20 + i);
        trim.step = static_cast<uint8_t>(3 + i);
        trim.maxPos = static_cast<uint8_t>(110 + i);
        trim.maxNeg = static_cast<uint8_t>(90 - i);
        // Mode sits above the group, which takes the low three bits. For i = 5 this gives mode 5
        // and group 2: (5 << 3) | 2 = 0x2A.
        trim.bits = static_cast<uint8_t>(((i % 6) << DigitalTrim::ModeShift) | (7 - i));
    }
    setSwitch(mode.trimControl5, 11);
    setSwitch(mode.trimControl6, 12);
    for (int i = 0; i < 4; ++i) {
        mode.aileronDiffPos[i] = static_cast<int8_t>(120 - i);
        mode.aileronDiffNeg[i] = static_cast<int8_t>(5 + i);
        mode.brakeDiff[i] = static_cast<int8_t>(-50 + i);
        mode.brakeAdjust[i] = static_cast<int8_t>(i * 10 - 15);
    }
    mode.aileronDiffValue = -44;
    setSwitch(mode.aileronDiffSwitch, 13);
    for (int i = 0; i < 8; ++i) {
        mode.vTailDeltaAilevator[i] = static_cast<int8_t>(i * 7 - 30);
    }
    setSwitch(mode.brakeSwitch, 14);
    mode.brakeDelayPos = 240;
    mode.brakeDelayNeg = 17;
    mode.brakeOffset = 66;
    // Already the upper limit; a larger number is read back as 1.
    mode.brakeSmooth = 1;
    mode.brakeElevatorCurve.type = 3;
    mode.brakeElevatorCurve.pointsOut[0] = -20;
    mode.brakeElevatorCurve.pointsOut[1] = 40;
    setSwitch(mode.brakeAdjustSwitch, 15);
    for (int i = 0; i < FlightMode::GyroValues; ++i) {
        setSwitch(mode.gyro[i], static_cast<int16_t>(20 + i));
    }
    // Filled for every model type, though only helicopters read it. If it were written for another
    // type, the text after the round trip would lack it and the comparison would fail.
    for (int i = 0; i < FlightMode::GovernorValues; ++i) {
        setSwitch(mode.governor[i], static_cast<int16_t>(30 + i));
    }
}

// Fills only the part of the type block that belongs to the model type: the throttle limit for
// helicopters, the brake mix for the others.
void fillTypeBlock(FlightMode& mode, int32_t type)
{
    if (type == Model::TypeHelicopter) {
        mode.typeBlock.throttleLimit = ThrottleLimitSettings{140, 30, 250, 9, -77};
    } else {
        for (int i = 0; i < 12; ++i) {
            // Runs from -190 to 11 * 33 - 190 = 173, inside the limits of -200 and 200.
            mode.typeBlock.brakeMix[i] = static_cast<int16_t>(i * 33 - 190);
        }
    }
}

} // namespace

// The first 5 is kept. The second is taken already and becomes 6, and the mode without an id gets
// 7. Ids start at 1, so 0 and -3 count as missing and yield 1 in a model without other modes.
TEST(ModelFileFlightModesTest, IdsComeFromTheFileUnlessTakenOrMissing)
{
    auto model = emptyModel();
    ASSERT_EQ(readText(*model, flightModeFile({R"(,"ID":5)", R"(,"ID":5)", ""})), 0);
    ASSERT_EQ(model->flightModeCount, 3);
    EXPECT_EQ(model->flightModes[0].id, 5);
    EXPECT_EQ(model->flightModes[1].id, 6);
    EXPECT_EQ(model->flightModes[2].id, 7);

    auto single = emptyModel();
    EXPECT_EQ(readOne(*single, R"(,"ID":0)").id, 1);
    auto negative = emptyModel();
    EXPECT_EQ(readOne(*negative, R"(,"ID":-3)").id, 1);
}

// The surplus mode is no error: the read returns 0 and the first ten stay, numbered 1 to 10 as
// none brings an id.
TEST(ModelFileFlightModesTest, AnEleventhModeIsDropped)
{
    auto model = emptyModel();
    std::initializer_list<std::string> eleven = {"", "", "", "", "", "", "", "", "", "", ""};
    ASSERT_EQ(readText(*model, flightModeFile(eleven)), 0);
    EXPECT_EQ(model->flightModeCount, FlightMode::MaxModes);
    EXPECT_EQ(model->flightModes[9].id, 10);
}

TEST(ModelFileFlightModesTest, CommonMembersAreClampedOrIgnored)
{
    auto model = emptyModel();
    // The audio name has 13 characters, the longest that is accepted. The first number in the
    // switch text is the control id.
    const FlightMode& mode =
        readOne(*model, R"(,"Label":"Thermal","Audio":"abcdefghij.wa","Delay":150,)"
                        R"("Switch":"4,0,0,0,1,4000,-1,0")");
    EXPECT_STREQ(mode.label.c_str(), "Thermal");
    EXPECT_STREQ(mode.audio, "abcdefghij.wa");
    EXPECT_EQ(mode.delay, 100);
    // The unary plus makes an int copy, so EXPECT_EQ does not bind a reference to the field
    // itself.
    EXPECT_EQ(+mode.modeSwitch.controlId, 4);
    EXPECT_EQ(mode.functionSpecs.count(), 0);

    auto longAudio = emptyModel();
    // With 14 characters the name is ignored as a whole instead of being cut, and a negative delay
    // becomes 0.
    const FlightMode& ignored = readOne(*longAudio, R"(,"Audio":"abcdefghij.wav","Delay":-4)");
    EXPECT_STREQ(ignored.audio, "");
    EXPECT_EQ(ignored.delay, 0);
}

// The members to read and the expected state of the whole trim, so a case also shows that fields
// it does not mention keep their defaults.
struct TrimCase
{
    const char* members;
    int16_t functionId;
    int8_t value;
    int8_t stored;
    uint8_t step;
    uint8_t maxPos;
    uint8_t maxNeg;
    uint8_t bits;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// TrimCase. Without it, a failing case would be shown as raw bytes instead of its members.
void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << c.members;
}

class DigitalTrimCases : public ::testing::TestWithParam<TrimCase>
{
};

// The members form the first element of "DigiTrim"; the model has no functions, so the function id
// can only come from "FuncID".
TEST_P(DigitalTrimCases, ReadsTheClampedTrim)
{
    const TrimCase& c = GetParam();
    auto model = emptyModel();
    const FlightMode& mode = readOne(*model, std::string(R"(,"DigiTrim":[{)") + c.members + "}]");
    const DigitalTrim& trim = mode.digitalTrims[0];
    EXPECT_EQ(+trim.functionId, c.functionId);
    EXPECT_EQ(trim.value, c.value);
    EXPECT_EQ(trim.stored, c.stored);
    EXPECT_EQ(trim.step, c.step);
    EXPECT_EQ(trim.maxPos, c.maxPos);
    EXPECT_EQ(trim.maxNeg, c.maxNeg);
    EXPECT_EQ(trim.bits, c.bits);
}

// Limits seen here: value and stored -100 to 100, step 1 to 100, end positions 0 to 150, mode up
// to 5, group up to 7, function id 0 to 43. Mode 9 with group 12 thus gives (5 << 3) | 7 = 0x2F,
// and mode 2 with group 3 gives 0x13. The function can override the value: 40 turns into 0 for
// functions 36 and 41 and into -100 for 42, while a function id of -5 becomes 0 and leaves 40
// alone.
INSTANTIATE_TEST_SUITE_P(
    ModelFileFlightModesTest, DigitalTrimCases,
    ::testing::Values(
        TrimCase{R"("FuncID":1)", 1, 0, 0, 2, 100, 100, 0},
        TrimCase{R"("FuncID":2,"Value":300,"Stored":-300,"Step":0,"Max-Pos":200,"Max-Neg":-1)", 2,
                 100, -100, 1, 150, 0, 0},
        TrimCase{R"("FuncID":50,"Value":-7,"Step":101,"Mode":9,"Group":12)", 43, -7, 0, 100, 100,
                 100, 0x2F},
        TrimCase{R"("FuncID":3,"Mode":2,"Group":3)", 3, 0, 0, 2, 100, 100, 0x13},
        TrimCase{R"("FuncID":36,"Value":40)", 36, 0, 0, 2, 100, 100, 0},
        TrimCase{R"("FuncID":41,"Value":40)", 41, 0, 0, 2, 100, 100, 0},
        TrimCase{R"("FuncID":42,"Value":40)", 42, -100, 0, 2, 100, 100, 0},
        TrimCase{R"("FuncID":-5,"Value":40)", 0, 40, 0, 2, 100, 100, 0}));

TEST(ModelFileFlightModesTest, TrimWithoutFunctionTakesTheStickFunction)
{
    auto model = emptyModel();
    ModelFunction ailerons(FunctionId::Ailerons);
    ailerons.control.assignProportional(0, 1); // stick 0
    ModelFunction throttle(FunctionId::Throttle);
    throttle.control.assignProportional(1, 2); // stick 1
    // The functions must be in the model before the read, because a trim without "FuncID" looks up
    // the function whose control is the stick of the same index.
    model->functions.append(ailerons);
    model->functions.append(throttle);
    const FlightMode& mode = readOne(*model, R"(,"DigiTrim":[{},{"Value":5},{},{},)"
                                             R"({"Control":"9,0,0,0,1,4000,-1,0"},{}])");
    EXPECT_EQ(+mode.digitalTrims[0].functionId, FunctionId::Ailerons);
    EXPECT_EQ(mode.digitalTrims[0].bits, 0);
    EXPECT_EQ(+mode.digitalTrims[1].functionId, FunctionId::Throttle);
    EXPECT_EQ(mode.digitalTrims[1].value, 5);
    // The file gives no mode; the throttle trim of this aircraft gets mode 2 on its own.
    EXPECT_EQ(mode.digitalTrims[1].bits >> DigitalTrim::ModeShift, 2);
    // No function uses stick 2, so the trim stays unassigned.
    EXPECT_EQ(+mode.digitalTrims[2].functionId, 0);
    EXPECT_EQ(+mode.digitalTrims[4].functionId, 0);
    // The "Control" of the fifth trim, index 4, is stored in the flight mode's trimControl5 and
    // not in the trim.
    EXPECT_EQ(+mode.trimControl5.controlId, 9);

    // A general model whose motor runs both ways keeps the throttle trim's mode.
    model->flightModeCount = 0;
    model->modelType = Model::TypeGeneral;
    model->modelFlags &= ~Model::FlagSingleMotorDirection;
    const FlightMode& general = readOne(*model, R"(,"DigiTrim":[{},{}])");
    EXPECT_EQ(+general.digitalTrims[1].functionId, FunctionId::Throttle);
    EXPECT_EQ(general.digitalTrims[1].bits, 0);
}

TEST(ModelFileFlightModesTest, GyroFillsNineAndGovernorIsForHelicoptersOnly)
{
    std::string gyro;
    for (int i = 1; i <= 12; ++i) {
        // Switch i has control id i, so the index of a stored switch tells which element it came
        // from.
        gyro += std::string(i > 1 ? "," : "") + "\"" + std::to_string(i) + ",0,1,1,1,0,-1,0\"";
    }
    // The same members are read for three model types, so any difference comes from the type
    // alone.
    const std::string members =
        R"(,"Gyro":[)" + gyro + R"(],"Governor":["5,0,1,1,1,0,-1,0"],"ThrLimRangeP":90)";

    auto aircraft = emptyModel(Model::TypeAircraft);
    const FlightMode& plane = readOne(*aircraft, members);
    for (int i = 0; i < FlightMode::GyroValues; ++i) {
        EXPECT_EQ(+plane.gyro[i].controlId, i + 1);
    }
    EXPECT_FALSE(plane.governor[0].isAssigned());
    // "ThrLimRangeP" must leave no trace in the type block of an aircraft.
    EXPECT_EQ(plane.typeBlock.brakeMix[0], 0);

    auto helicopter = emptyModel(Model::TypeHelicopter);
    const FlightMode& heli = readOne(*helicopter, members);
    EXPECT_EQ(+heli.gyro[8].controlId, 9);
    EXPECT_EQ(+heli.governor[0].controlId, 5);
    EXPECT_EQ(heli.typeBlock.throttleLimit.rangePos, 90);

    auto general = emptyModel(Model::TypeGeneral);
    // A general model takes no gyro values either.
    EXPECT_FALSE(readOne(*general, members).gyro[0].isAssigned());
}

// Numbers beyond a limit are moved to it: 200 becomes 125 and -3 becomes 0 in "ADiffPos", 300
// becomes 250 for the brake delay. Elements or members the file lacks keep their defaults, such as
// 100 for the aileron differential and 50 for the V-tail.
TEST(ModelFileFlightModesTest, AircraftMembersAreClamped)
{
    auto model = emptyModel(Model::TypeAircraft);
    const FlightMode& mode =
        readOne(*model, R"(,"ADiffPos":[200,-3],"ADiffVal":-101,"VTail-Delta-Ailv":[101,-101],)"
                        R"("BrakeMix":[300,-300,5],"BkDelayP":300,"BkDelayN":-1,"BkOffset":101,)"
                        R"("BkSmth":7,"BrakeDiff":[-120],"BrakeAdjust":[1,2,3,4],)"
                        R"("BrakeElevCurve":{"Curve-Type":20,"Points-In":[],"Points-Out":[]})");
    EXPECT_EQ(mode.aileronDiffPos[0], 125);
    EXPECT_EQ(mode.aileronDiffPos[1], 0);
    EXPECT_EQ(mode.aileronDiffPos[2], 100);
    EXPECT_EQ(mode.aileronDiffNeg[0], 100);
    EXPECT_EQ(mode.aileronDiffValue, -100);
    EXPECT_EQ(mode.vTailDeltaAilevator[0], 100);
    EXPECT_EQ(mode.vTailDeltaAilevator[1], -100);
    EXPECT_EQ(mode.vTailDeltaAilevator[2], 50);
    EXPECT_EQ(mode.typeBlock.brakeMix[0], 200);
    EXPECT_EQ(mode.typeBlock.brakeMix[1], -200);
    EXPECT_EQ(mode.typeBlock.brakeMix[2], 5);
    EXPECT_EQ(mode.brakeDelayPos, 250);
    EXPECT_EQ(mode.brakeDelayNeg, 0);
    EXPECT_EQ(mode.brakeOffset, 100);
    EXPECT_EQ(mode.brakeSmooth, 1);
    EXPECT_EQ(mode.brakeDiff[0], -100);
    // The file holds these four in another order: its last element goes to index 0 and the others
    // move up by one, so [1,2,3,4] is stored as 4, 1, 2, 3. Writing has to turn this back for the
    // round trip to hold.
    EXPECT_EQ(mode.brakeAdjust[0], 4);
    EXPECT_EQ(mode.brakeAdjust[1], 1);
    EXPECT_EQ(mode.brakeAdjust[2], 2);
    EXPECT_EQ(mode.brakeAdjust[3], 3);
    EXPECT_EQ(+mode.brakeElevatorCurve.type, 12);
}

TEST(ModelFileFlightModesTest, HelicopterMembersAreClamped)
{
    auto model = emptyModel(Model::TypeHelicopter);
    const FlightMode& mode =
        readOne(*model, R"(,"ThrLimSw":"6,0,1,1,0,0,-1,0","ThrLimDelayP":251,"ThrLimDelayN":-2,)"
                        R"("ThrLimRangeP":151,"ThrLimRangeN":20,"ThrLimExpo":-130,"BkOffset":50)");
    const ThrottleLimitSettings& limit = mode.typeBlock.throttleLimit;
    // The throttle limit has no switch field of its own: "ThrLimSw" is stored in brakeSwitch,
    // which aircraft use for the brake.
    EXPECT_EQ(+mode.brakeSwitch.controlId, 6);
    EXPECT_EQ(limit.delayPos, 250);
    EXPECT_EQ(limit.delayNeg, 0);
    EXPECT_EQ(limit.rangePos, 150);
    EXPECT_EQ(limit.rangeNeg, 20);
    EXPECT_EQ(limit.expo, -100);
    EXPECT_EQ(mode.brakeOffset, 0); // an aircraft member
}

class FlightModeRoundTrip : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(FlightModeRoundTrip, WrittenModesReadBackToTheSameFile)
{
    const int32_t type = GetParam();
    auto written = std::make_unique<Model>();
    written->modelType = type;
    written->flightModeCount = 3;
    for (int i = 0; i < 3; ++i) {
        // Ids 1, 3 and 5 leave gaps, so they differ from what numbering in sequence would give and
        // must come from the file.
        written->flightModes[i].id = static_cast<int16_t>(i * 2 + 1);
        fillMode(written->flightModes[i], i);
        fillTypeBlock(written->flightModes[i], type);
    }
    const std::string text = writeFlightModes(*written);

    auto read = emptyModel(type);
    ASSERT_EQ(readText(*read, text), 0);
    ASSERT_EQ(read->flightModeCount, 3);
    // Equal texts alone would not reveal a member that is never written, so a few fields are
    // checked directly. The last trim's maxNeg is 90 - 5 = 85.
    EXPECT_EQ(read->flightModes[2].id, 5);
    EXPECT_STREQ(read->flightModes[1].label.c_str(), "Mode 1");
    EXPECT_EQ(read->flightModes[1].digitalTrims[5].maxNeg, 85);
    EXPECT_EQ(writeFlightModes(*read), text);
}

INSTANTIATE_TEST_SUITE_P(ModelFileFlightModesTest, FlightModeRoundTrip,
                         ::testing::Values(Model::TypeAircraft, Model::TypeHelicopter,
                                           Model::TypeGeneral, Model::TypeMulticopter));

// The trim has no function, so its value of 33 stays in memory only. The file shows 0, and the
// second search makes sure 33 appears under no other trim.
TEST(ModelFileFlightModesTest, UnassignedTrimIsWrittenWithValueZero)
{
    auto model = std::make_unique<Model>();
    model->flightModes[0].digitalTrims[2].value = 33;
    const std::string text = writeFlightModes(*model);
    EXPECT_NE(text.find(R"({"Value":0,"Stored":0,"Step":2,"Max-Pos":100,"Max-Neg":100,)"
                        R"("Mode":0,"Group":0,"FuncID":0})"),
              std::string::npos);
    EXPECT_EQ(text.find(R"("Value":33)"), std::string::npos);
}

TEST(ModelFileFlightModesTest, ModelFileListsTheSectionsInTheirPlaces)
{
    auto model = std::make_unique<Model>();
    TextSink sink;
    ASSERT_EQ(writeModelDocument(*model, TextSink::write, &sink), 0);
    const std::string& text = sink.text;
    // The search includes the start of the first element, so it finds the section itself with a
    // mode in it and not just the name.
    const size_t modes =
        text.find(R"("Flight-Modes":{"Type":"Flight-Modes","Data":[{"Type":"Fl-Mode")");
    const size_t snapRolls = text.find(R"("SnapRolls":[{"Type":"SnapRoll","Flight-Mode":0,)");
    ASSERT_NE(modes, std::string::npos);
    ASSERT_NE(snapRolls, std::string::npos);
    EXPECT_LT(text.find("\"Common\""), modes);
    EXPECT_LT(modes, text.find("\"Function-Specs\""));
    EXPECT_LT(text.find("\"Mixes-Values\""), snapRolls);
    EXPECT_LT(snapRolls, text.find("\"User-Menu\""));
}

namespace {

// Keeps the types of the physical controls Sk and Sl, which reading the
// "Common" section of a whole file sets in the running settings.
class WholeModelFile : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        savedTypes[0] = appConfig().controls.controls[18].type;
        savedTypes[1] = appConfig().controls.controls[19].type;
    }
    // GoogleTest runs this even when an ASSERT has left the test early, so the settings shared by
    // the whole process are put back in that case too.
    void TearDown() override
    {
        appConfig().controls.controls[18].type = savedTypes[0];
        appConfig().controls.controls[19].type = savedTypes[1];
    }

    int32_t savedTypes[2] = {};
};

std::string writeDocument(const Model& model)
{
    TextSink sink;
    EXPECT_EQ(writeModelDocument(model, TextSink::write, &sink), 0);
    return sink.text;
}

} // namespace

TEST_P(WholeModelFile, FlightModesAndTheirListsSurviveARoundTrip)
{
    const int32_t type = GetParam();
    auto written = std::make_unique<Model>();
    written->modelType = type;
    written->functions.append(ModelFunction(FunctionId::Ailerons));
    written->functions.append(ModelFunction(FunctionId::Throttle));
    written->flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Ailerons));
    written->flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Throttle));
    // The function specs are added to mode 0 before it is copied, as all three modes are expected
    // to have two of them after the read.
    ASSERT_EQ(written->copyFlightMode(0), 0);
    ASSERT_EQ(written->addAutorotationMode(), 0);
    // Filled only after both modes were added, so the autorotation mode at index 2 keeps the label
    // it was created with.
    fillMode(written->flightModes[1], 1);
    fillTypeBlock(written->flightModes[1], type);
    // Snap-roll values have a section of their own that refers to modes by number, so this shows
    // that they return to the right mode.
    written->flightModes[2].snapRoll.rudder[1] = 77;
    const std::string text = writeDocument(*written);

    auto read = std::make_unique<Model>();
    // Removes the default flight mode, so that the count of three below comes from the file alone.
    read->clear(true);
    ASSERT_EQ(readText(*read, text), 0);
    ASSERT_EQ(read->flightModeCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->flightModes[i].functionSpecs.count(), 2) << "flight mode " << i;
    }
    EXPECT_EQ(read->flightModes[2].snapRoll.rudder[1], 77);
    EXPECT_STREQ(read->flightModes[2].label.c_str(), "Autorot.");
    // Covers the whole file, so any section that changes on its way through the model fails here.
    EXPECT_EQ(writeDocument(*read), text);
}

INSTANTIATE_TEST_SUITE_P(ModelFileFlightModesTest, WholeModelFile,
                         ::testing::Values(Model::TypeAircraft, Model::TypeHelicopter,
                                           Model::TypeGeneral, Model::TypeMulticopter));
