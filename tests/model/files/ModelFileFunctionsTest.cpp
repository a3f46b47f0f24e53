/*
 * Checks how a model's functions and their specs in each flight mode pass to and from JSON text.
 * Some tests write through a JsonDoc into a TextSink and compare the text, which fixes the order
 * of the keys and the defaults. Others give short documents to readText and look at the Model it
 * fills, which fixes what is clamped, what is skipped and what ends the load with result 1. Curves
 * are also read and written on their own, with no model around them.
 */
#include "model/files/ModelFileFunctions.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The two function sections of the model as one document.
std::string writeFunctionSections(const Model& model)
{
    TextSink sink;
    JsonDoc writer;
    EXPECT_EQ(writer.openWrite(TextSink::write, &sink), 0);
    writer.beginObject();
    writer.writeKey("Functions");
    writer.beginObject();
    writer.writeKey("Type");
    writer.writeString("Functions");
    writer.endMember();
    writer.writeKey("Data");
    writer.beginArray();
    writeFunctionsData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    writer.endMember();
    // Unlike "Functions", which wraps its array in an object with "Type" and "Data", the specs are
    // a plain array under their key.
    writer.writeKey("Function-Specs");
    writer.beginArray();
    writeFunctionSpecsData(writer, model);
    writer.endArray();
    writer.endMember();
    writer.endObject();
    EXPECT_EQ(writer.close(), 0);
    return sink.text;
}

// A document with one element object, e.g. {"Type":"Function",...}.
std::string element(const std::string& members)
{
    // Elements are recognised by their "Type" member; the name of the list around them does not
    // matter, and other tests here use "L".
    return "{\"List\":[{" + members + "}]}";
}

class ModelFileFunctionsTest : public ::testing::Test
{
protected:
    // The channel count is global, so it is saved here and put back in TearDown.
    // FunctionValuesAreClamped relies on the 24: a trainer channel of 30 is read as 24.
    void SetUp() override
    {
        savedChannels = appConfig().channelCount;
        appConfig().channelCount = 24;
        model->flightModeCount = 2;
    }
    void TearDown() override { appConfig().channelCount = savedChannels; }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    uint8_t savedChannels = 0;
};

TEST_F(ModelFileFunctionsTest, SectionsRoundTripByteIdentical)
{
    ModelFunction ailerons(FunctionId::Ailerons);
    ailerons.label = "Querruder \"L\"";
    ailerons.control.assignInput(0, 1, 4000);
    ailerons.trimControl.assignProportional(3, 7);
    ailerons.trimMax = -30;
    // The three global flags are on in a new function, so leaving two of them out shows that a 0
    // in the text clears a flag on reading.
    ailerons.flags = ModelFunction::FlagTrainer | ModelFunction::FlagTrainerReplace |
                     ModelFunction::FlagGlobalCurve;
    ailerons.trainerValue = -55;
    ASSERT_EQ(model->addFunction(ailerons), 0);
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Governor)), 0);
    ASSERT_EQ(model->addFunction(ModelFunction(22)), 0);
    FunctionSpec& spec = model->flightModes[1].functionSpecs[0];
    spec.phTrim[3] = -125;
    spec.setPositionValues(10, 20, -30, 40, 2);
    spec.drSwitch.assignInput(5, 6, -4000);
    spec.delayPos = 250;
    spec.delayNeg = 7;
    spec.flags = FunctionSpec::FlagSmoothRate | FunctionSpec::FlagSmoothCurve;
    spec.curve.type = 9;
    for (int i = 0; i < 5; ++i) {
        spec.curve.pointsIn[i] = static_cast<int8_t>(-100 + 50 * i);
        spec.curve.pointsOut[i] = static_cast<int8_t>(20 * i - 40);
    }

    const std::string first = writeFunctionSections(*model);
    auto copy = std::make_unique<Model>();
    // Neither kind of element carries the number of flight modes, so the copy is given the same
    // number before reading.
    copy->flightModeCount = 2;
    ASSERT_EQ(readText(*copy, first), 0);
    // The second text is compared byte for byte, so the order of the entries counts; sorting first
    // makes it independent of the order in which they were read.
    copy->sortLists();
    EXPECT_EQ(writeFunctionSections(*copy), first);

    const ModelFunction* read = copy->findFunction(FunctionId::Ailerons);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->label.c_str(), "Querruder \"L\"");
    // The text form names the control, not its slot.
    EXPECT_EQ(int{read->trimControl.controlId}, 7);
    EXPECT_EQ(int{read->trimControl.flags}, int{ailerons.trimControl.flags});
    EXPECT_EQ(read->trainerChannel, 1);
    // The text keeps control 6 of the switch but not input 5, so the expected record is a copy
    // with that one index reset. The memcmp then covers the whole record, including fields that
    // have no check of their own.
    FunctionSpec expected = spec;
    expected.drSwitch.inputIndex = SwitchItem::NoInput;
    EXPECT_EQ(std::memcmp(&copy->flightModes[1].functionSpecs[0], &expected, sizeof(FunctionSpec)),
              0);
}

TEST_F(ModelFileFunctionsTest, FunctionElementMembersInOrder)
{
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Throttle)), 0);
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writeFunctionJson(writer, model->functions[0]);
    writer.close();
    // These are the values of a function that was not changed after construction. Two flags share
    // the key "Trainer-Enabled": 0 is off, 1 sets FlagTrainer, and 2 sets FlagTrainerReplace as
    // well.
    EXPECT_EQ(sink.text, "{\"Type\":\"Function\",\"ID\":4,\"Label\":\"\","
                         "\"Control\":\"0,0,0,1,1,4000,-1,0\","
                         "\"Trim-Control\":\"0,0,1,1,1,4000,-1,0\",\"Trim-Max\":50,"
                         "\"Trainer-Enabled\":0,\"Trainer-Value\":100,\"Trainer-Channel\":1,"
                         "\"G-Trim\":1,\"G-Curve\":1,\"G-DR\":1}");
}

TEST_F(ModelFileFunctionsTest, SpecElementMembersInOrder)
{
    FunctionSpec spec(FunctionId::Throttle);
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writeFunctionSpecJson(writer, spec, 3);
    writer.close();
    EXPECT_EQ(sink.text, "{\"Type\":\"Function-Spec\",\"Flight-Mode\":3,\"Function-Id\":4,"
                         "\"FM-Delay\":0,\"Ph-Trim\":[0,0,0,0],\"Expo-Pos\":[0,0,0],"
                         "\"Expo-Neg\":[0,0,0],\"DR-Pos\":[100,100,100],"
                         "\"DR-Neg\":[100,100,100],\"Delay-Pos\":0,\"Delay-Neg\":0,\"Sym\":1,"
                         "\"SmthDR\":0,\"SmthCrv\":0,\"DR-Switch\":\"0,0,0,1,1,4000,-1,0\","
                         "\"Curve-Type\":0,\"Points-In\":[0],\"Points-Out\":[0]}");
}

TEST_F(ModelFileFunctionsTest, FunctionValuesAreClamped)
{
    // The lower-case "function" shows that the type name is matched without regard to case.
    // Trim-Max -300 becomes -100, trainer value 101 becomes 100, and channel 30 becomes the
    // channel count.
    ASSERT_EQ(readText(*model, element("\"Type\":\"function\",\"ID\":20,\"Trim-Max\":-300,"
                                       "\"Trainer-Enabled\":2,\"Trainer-Value\":101,"
                                       "\"Trainer-Channel\":30,\"G-Trim\":0,\"G-DR\":5")),
              0);
    ASSERT_EQ(model->functions.count(), 1);
    const ModelFunction& f = model->functions[0];
    EXPECT_EQ(f.trimMax, -100);
    EXPECT_EQ(f.trainerValue, 100);
    EXPECT_EQ(f.trainerChannel, 24);
    // Trainer mode 2 sets both trainer flags. "G-Trim" 0 clears its flag, the absent "G-Curve"
    // leaves its flag on, and "G-DR" 5 counts as on.
    EXPECT_EQ(f.flags, ModelFunction::FlagTrainer | ModelFunction::FlagTrainerReplace |
                           ModelFunction::FlagGlobalCurve | ModelFunction::FlagGlobalRate);
    EXPECT_EQ(model->flightModes[0].functionSpecs.count(), 0); // specs come from their list
}

TEST_F(ModelFileFunctionsTest, TrainerModeOneMixes)
{
    ASSERT_EQ(readText(*model, element("\"Type\":\"Function\",\"ID\":3,\"Trainer-Enabled\":1")), 0);
    EXPECT_EQ(model->functions[0].flags & 3, ModelFunction::FlagTrainer);
}

TEST_F(ModelFileFunctionsTest, BadFunctionIdsEndTheLoad)
{
    const char* cases[] = {
        "{\"Type\":\"Function\"}",
        "{\"Type\":\"Function\",\"ID\":0}",
        "{\"Type\":\"Function\",\"ID\":43}",
        "{\"Type\":\"Function\",\"ID\":\"1\"}",
    };
    for (const char* c : cases) {
        auto fresh = std::make_unique<Model>();
        EXPECT_EQ(readText(*fresh, std::string("{\"L\":[") + c + "]}"), 1) << c;
        EXPECT_EQ(fresh->functions.count(), 0) << c;
    }
    // A repeated ID also stops the load, but what was read before it stays in the model: the first
    // function 5 is still there.
    EXPECT_EQ(readText(*model, "{\"L\":[{\"Type\":\"Function\",\"ID\":5},"
                               "{\"Type\":\"Function\",\"ID\":5}]}"),
              1);
    EXPECT_EQ(model->functions.count(), 1);
}

TEST_F(ModelFileFunctionsTest, TwentyFifthFunctionIsDropped)
{
    // The IDs 1 to 25 are valid in themselves, so it is the number of functions that keeps the
    // last one out. Unlike a bad ID, the surplus function is skipped and the load still succeeds.
    std::string text = "{\"L\":[";
    for (int id = 1; id <= 25; ++id) {
        text += (id > 1 ? "," : "") + std::string("{\"Type\":\"Function\",\"ID\":") +
                std::to_string(id) + "}";
    }
    EXPECT_EQ(readText(*model, text + "]}"), 0);
    EXPECT_EQ(model->functions.count(), 24);
    EXPECT_FALSE(model->hasFunction(25));
}

TEST_F(ModelFileFunctionsTest, SpecValuesAreClamped)
{
    ASSERT_EQ(readText(*model, element("\"Type\":\"Function-Spec\",\"Flight-Mode\":1,"
                                       "\"Function-Id\":4,\"FM-Delay\":3,\"Sym\":0,"
                                       "\"Ph-Trim\":[200,-200],\"Expo-Pos\":[101,-101,5,9],"
                                       "\"Expo-Neg\":[7],\"DR-Pos\":[-1,126],"
                                       "\"Delay-Pos\":300,\"Delay-Neg\":-4,"
                                       "\"Curve-Type\":20,\"Points-In\":[-130,0,130],"
                                       "\"Points-Out\":[1,2,3]")),
              0);
    ASSERT_EQ(model->flightModes[1].functionSpecs.count(), 1);
    const FunctionSpec& s = model->flightModes[1].functionSpecs[0];
    // "FM-Delay" 3 counts as on, and "Sym" 0 clears a flag that a new spec has set, so one flag
    // remains.
    EXPECT_EQ(s.flags, FunctionSpec::FlagFlightModeDelay);
    EXPECT_EQ(s.phTrim[0], 125);
    EXPECT_EQ(s.phTrim[1], -125);
    EXPECT_EQ(s.phTrim[2], 0);
    EXPECT_EQ(s.expo[0][FunctionSpec::Positive], 100);
    EXPECT_EQ(s.expo[1][FunctionSpec::Positive], -100);
    EXPECT_EQ(s.expo[2][FunctionSpec::Positive], 5);
    EXPECT_EQ(s.expo[0][FunctionSpec::Negative], 7);
    EXPECT_EQ(s.expo[1][FunctionSpec::Negative], 0);
    // "DR-Pos" has two entries: -1 rises to 0 and 126 falls to 125. The third rate keeps its
    // default of 100, as does the negative side, whose key is absent.
    EXPECT_EQ(s.rate[0][FunctionSpec::Positive], 0);
    EXPECT_EQ(s.rate[1][FunctionSpec::Positive], 125);
    EXPECT_EQ(s.rate[2][FunctionSpec::Positive], 100);
    EXPECT_EQ(s.rate[0][FunctionSpec::Negative], 100);
    EXPECT_EQ(s.delayPos, 250);
    EXPECT_EQ(s.delayNeg, 0);
    // Type 20 falls to 12, the highest type the reader stores, and points are limited to 125
    // either way, so -130 becomes -125.
    EXPECT_EQ(int{s.curve.type}, 12);
    EXPECT_EQ(s.curve.pointsIn[0], -125);
    EXPECT_EQ(s.curve.pointsIn[2], 125);
    EXPECT_EQ(s.curve.pointsOut[2], 3);
}

TEST_F(ModelFileFunctionsTest, SpecRequiredKeys)
{
    // The flight mode is judged before the range of the function ID: mode 3 lies beyond the two
    // modes set below, so its spec is skipped with result 0 even when the ID is 0, while the same
    // ID in mode 0 ends the load. A negative mode is an error and is not skipped.
    const struct
    {
        const char* members;
        int result;
        int specs; // in flight mode 0
    } cases[] = {
        {"\"Type\":\"Function-Spec\",\"Function-Id\":1", 1, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":0", 1, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":-1,\"Function-Id\":1", 1, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":3,\"Function-Id\":1", 0, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":3,\"Function-Id\":0", 0, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":0,\"Function-Id\":0", 1, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":0,\"Function-Id\":43", 1, 0},
        {"\"Type\":\"Function-Spec\",\"Flight-Mode\":0,\"Function-Id\":1", 0, 1},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_unique<Model>();
        fresh->flightModeCount = 2;
        EXPECT_EQ(readText(*fresh, element(c.members)), c.result) << c.members;
        EXPECT_EQ(fresh->flightModes[0].functionSpecs.count(), c.specs) << c.members;
    }
}

TEST_F(ModelFileFunctionsTest, SecondSpecForAFunctionEndsTheLoad)
{
    // The model holds no function 2, yet the first spec is accepted: reading a spec does not need
    // its function in the list.
    const std::string spec = "{\"Type\":\"Function-Spec\",\"Flight-Mode\":0,\"Function-Id\":2}";
    EXPECT_EQ(readText(*model, "{\"L\":[" + spec + "," + spec + "]}"), 1);
    EXPECT_EQ(model->flightModes[0].functionSpecs.count(), 1);
}

TEST_F(ModelFileFunctionsTest, CurveKeys)
{
    // The curve starts with type 7 and points of 5, so a 5 in a row marks a point that reading
    // left alone. In the last row the missing "Points-Out" also keeps the 1 of "Points-In" from
    // being taken, and type -3 becomes 0.
    const struct
    {
        const char* members;
        int32_t type;
        int8_t in[10]; // the first nine points and a sentinel
        int8_t out[3];
    } cases[] = {
        // No "Curve-Type": type 0, points kept.
        {"\"Points-In\":[9]", 0, {5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5}},
        // Only the first nine of twelve points are read.
        {"\"Curve-Type\":11,\"Points-In\":[1,2,3,4,5,6,7,8,9,10,11,12],\"Points-Out\":[]",
         11,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {5, 5, 5}},
        // Reading stops at the first element that is not an integer.
        {"\"Curve-Type\":2,\"Points-In\":[1],\"Points-Out\":[10,\"x\",30]",
         2,
         {1, 5, 5, 5, 5, 5, 5, 5, 5},
         {10, 5, 5}},
        // A missing point array reads no points.
        {"\"Curve-Type\":-3,\"Points-In\":[1]", 0, {5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        JsonMemorySource source{nullptr, 0, 0};
        const std::string text = std::string("{") + c.members + "}";
        source = JsonMemorySource{text.data(), text.size(), 0};
        JsonDoc doc;
        ASSERT_EQ(doc.parse(jsonMemorySource, nullptr, &source, nullptr), 0);
        Curve curve;
        curve.type = 7;
        std::memset(curve.pointsIn, 5, sizeof(curve.pointsIn));
        std::memset(curve.pointsOut, 5, sizeof(curve.pointsOut));
        readCurveJson(curve, doc.root().asObject());
        const int32_t type = curve.type;
        EXPECT_EQ(type, c.type) << c.members;
        EXPECT_EQ(std::memcmp(curve.pointsIn, c.in, Curve::MaxPoints), 0) << c.members;
        EXPECT_EQ(std::memcmp(curve.pointsOut, c.out, 3), 0) << c.members;
    }
}

TEST_F(ModelFileFunctionsTest, CurveOfUnknownTypeWritesEmptyArrays)
{
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writer.beginObject();
    Curve curve;
    // 13 is one above the highest type that reading yields. The writer keeps the number but writes
    // no points for it.
    curve.type = 13;
    writeCurveJson(writer, curve);
    writer.endObject();
    writer.close();
    EXPECT_EQ(sink.text, "{\"Curve-Type\":13,\"Points-In\":[],\"Points-Out\":[]}");
}

TEST_F(ModelFileFunctionsTest, ModelFileHoldsTheSectionsInOrder)
{
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Elevator)), 0);
    TextSink sink;
    ASSERT_EQ(writeModelDocument(*model, TextSink::write, &sink), 0);
    const size_t functions = sink.text.find("\"Functions\":{\"Type\":\"Functions\",\"Data\":[{");
    const size_t specs = sink.text.find("\"Function-Specs\":[{\"Type\":\"Function-Spec\"");
    ASSERT_NE(functions, std::string::npos);
    ASSERT_NE(specs, std::string::npos);
    EXPECT_LT(sink.text.find("\"Servos\":"), functions);
    EXPECT_LT(functions, specs);
    EXPECT_LT(specs, sink.text.find("\"User-Menu\":"));
    const size_t mixValues = sink.text.find("\"Mixes-Values\":");
    // This section may be absent from the document; where it exists, it has to come after the
    // specs.
    if (mixValues != std::string::npos) {
        EXPECT_LT(specs, mixValues);
    }
}

} // namespace
