/*
 * Checks how a free mix turns the output of its master function into a result for the slave, and
 * how the results of several mixes are scaled and added up. Each mix is spread over three places:
 * the master and slave ids in the model, the tunable values in the flight mode, and the live
 * results in the runtime, all reached by the same index. The tests add a mix, set the master's
 * live outputs, evaluate for one or more ticks of 20 ms and read the live results. Tests of
 * scaling and summing skip the evaluation and write the live results directly. Outputs use a scale
 * where 4000 is full deflection.
 */
#include "model/support/OutputPipelineTestSupport.h"

#include "model/tick/FreeMixEvaluation.h"

#include <functional>

namespace {

constexpr int16_t Master = FunctionId::FirstUser;    // U1
constexpr int16_t Slave = FunctionId::FirstUser + 1; // U2
constexpr uint8_t SwitchSlot = 5;

class FreeMixEvaluationTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        model.runtime.previousFlightMode = 0; // no flight-mode change: slews act
        addFunction(FunctionId::Ailerons, 0);
        addFunction(FunctionId::Throttle, 2);
        addFunction(Master, 3);
        addFunction(Slave, 4);
    }
    // Only for functions added in SetUp, since the result of the search is dereferenced without a
    // check.
    ModelFunction& function(int16_t id) { return *model.findFunction(id); }
    FunctionRuntime& live(int16_t id) { return model.functionRuntime(function(id)); }
    // A new mix is appended, so its index is the count minus one. It starts at 100 percent
    // intensity, with the other values at their defaults.
    int addMix(int16_t master, int16_t slave, bool asymmetric = false)
    {
        FunctionMix values;
        values.intensity = 100;
        EXPECT_EQ(model.addMix(master, slave, asymmetric, values), 0);
        return model.freeMixes.count() - 1;
    }
    FunctionMix& values(int mix)
    {
        // The tests work in flight mode 0 throughout, so the values of a mix are read from there.
        return model.flightModes[0].mixValues[static_cast<uint16_t>(mix)];
    }
    FreeMix& mix(int index) { return model.freeMixes[static_cast<uint16_t>(index)]; }
    FreeMixRuntime& mixLive(int index) { return model.runtime.freeMixes[index]; }
    void evaluate(int index, int32_t dt = 20)
    {
        values(index).evaluate(dt, mix(index), mixLive(index), model);
    }
};

// One evaluation for the table below. The output and mirrored values go into the master's runtime
// if the master exists, and setup runs after the mix has been added, so it can override both the
// values and the master's state.
struct EvaluateCase
{
    const char* name;
    int16_t masterId;
    int16_t output;
    int16_t mirrored;
    bool asymmetric;
    std::function<void(FunctionMix&, Model&, PipelineSources&)> setup;
    int16_t expectedA;
    int16_t expectedB;
};

void noSetup(FunctionMix&, Model&, PipelineSources&) {}

// Intensity scales the master: -50 percent of 2000 is -1000. The switch fade reaches 160 of 4000
// in the first tick, so 2000 * 160 / 4000 = 80 comes through, while a slewing master itself moves
// by 160. The asymmetric throttle maps -4000..4000 onto 0..4000.
const EvaluateCase evaluateCases[] = {
    {"standard curve full intensity", Master, 2000, 2000, false, noSetup, 2000, 2000},
    {"negative intensity", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources&) { v.intensity = -50; }, -1000, -1000},
    {"direction clear negates mirrored", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources&) { v.options &= ~FunctionMix::OptionDirection; },
     2000, -2000},
    {"two position switch off gives nothing", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources& s) {
         v.mixSwitch.assignInput(SwitchSlot, SwitchSlot + 1, 4000);
         // The input is at the opposite end from the assigned 4000, so the switch is off and the
         // mix contributes nothing.
         s.input[SwitchSlot] = -4000;
     },
     0, 0},
    {"proportional switch inverts", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources& s) {
         v.mixSwitch.assignProportional(SwitchSlot, SwitchSlot + 1);
         // A proportional switch multiplies instead of gating: -4000 / 4000 = -1 turns the result
         // around.
         s.input[SwitchSlot] = -4000;
     },
     -2000, -2000},
    {"switch fades in", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources&) { v.switchDelayPos = 10; }, 80, 80},
    {"master slews", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources&) { v.delayPos = 10; }, 160, 160},
    {"three point curve", Master, 2000, 2000, false,
     [](FunctionMix& v, Model&, PipelineSources&) {
         // 2000 is 0.5 of full scale; the curve halves it to 0.25, which is 1000.
         v.curveType = 8;
         const int8_t in[] = {-100, 0, 100};
         const int8_t out[] = {-50, 0, 50};
         for (int i = 0; i < 3; ++i) {
             v.curvePointsIn[i] = in[i];
             v.curvePointsOut[i] = out[i];
         }
     },
     1000, 1000},
    {"butterfly master", FunctionId::Butterfly, 0, 0, false,
     [](FunctionMix&, Model& m, PipelineSources&) { m.runtime.brakeValue = 2000; }, 2000, 2000},
    {"butterfly master direction clear", FunctionId::Butterfly, 0, 0, false,
     [](FunctionMix& v, Model& m, PipelineSources&) {
         // For this master the brake value is used instead of a function's output, so the output
         // columns of the case stay 0.
         m.runtime.brakeValue = 2000;
         v.options &= ~FunctionMix::OptionDirection;
     },
     2000, -2000},
    {"asymmetric throttle at idle", FunctionId::Throttle, -4000, -4000, true, noSetup, 0, 0},
    {"asymmetric throttle at full", FunctionId::Throttle, 4000, 4000, true, noSetup, 4000, 4000},
    {"symmetric throttle at idle", FunctionId::Throttle, -4000, -4000, false, noSetup, -4000,
     -4000},
    {"master link reads previous tick", Master, 2000, 2000, false,
     [](FunctionMix& v, Model& m, PipelineSources&) {
         // The two bits starting at bit 1 select the master link: 1 takes the linked outputs of
         // the previous tick in place of the current output, and 2 takes them negated.
         v.options |= 1 << 1;
         m.functionRuntime(*m.findFunction(Master)).previousLinkedOutput = 3000;
         m.functionRuntime(*m.findFunction(Master)).previousLinkedMirroredOutput = 1000;
     },
     3000, 1000},
    {"master link negated", Master, 2000, 2000, false,
     [](FunctionMix& v, Model& m, PipelineSources&) {
         v.options |= 2 << 1;
         m.functionRuntime(*m.findFunction(Master)).previousLinkedOutput = 3000;
         m.functionRuntime(*m.findFunction(Master)).previousLinkedMirroredOutput = 1000;
     },
     -3000, -1000},
    {"master trim added", Master, 2000, 2000, false,
     [](FunctionMix& v, Model& m, PipelineSources&) {
         v.options |= FunctionMix::OptionMasterTrim;
         m.flightModes[0].digitalTrims[0].functionId = Master;
         // One trim step counts 20, so 10 steps add 200 to the master's 2000 before the mix is
         // applied.
         m.flightModes[0].digitalTrims[0].value = 10; // 200
     },
     2200, 2200},
    {"slave dual rate", Master, 2000, 2000, false,
     [](FunctionMix& v, Model& m, PipelineSources&) {
         v.options |= FunctionMix::OptionSlaveRate;
         FunctionSpec& spec =
             m.flightModes[0].functionSpecs[static_cast<uint16_t>(m.functionIndex(Slave))];
         // Both sides of the slave's rate are set to 50 percent in position 0, which halves 2000
         // to 1000.
         spec.setPositionValues(50, 50, 0, 0, 0);
     },
     1000, 1000},
    {"missing master", FunctionId::GimbalYaw, 0, 0, false, noSetup, 0, 0},
    {"aileron master keeps its mirrored value", FunctionId::Ailerons, 2000, -1500, false,
     [](FunctionMix& v, Model&, PipelineSources&) { v.options &= ~FunctionMix::OptionDirection; },
     2000, -1500},
    {"aileron master direction set copies first", FunctionId::Ailerons, 2000, -1500, false, noSetup,
     2000, 2000},
};

class FreeMixEvaluateTable : public FreeMixEvaluationTest,
                             public ::testing::WithParamInterface<EvaluateCase>
{
};

TEST_P(FreeMixEvaluateTable, OneTick)
{
    const EvaluateCase& c = GetParam();
    // Some cases name a master that the model does not have; there is then no runtime to fill, and
    // a missing master has to yield 0.
    ModelFunction* master = model.findFunction(c.masterId);
    if (master) {
        model.functionRuntime(*master).output = c.output;
        model.functionRuntime(*master).mirroredOutput = c.mirrored;
    }
    const int index = addMix(c.masterId, Slave, c.asymmetric);
    c.setup(values(index), model, sources);
    evaluate(index);
    const int16_t a = mixLive(index).mixResult;
    const int16_t b = mixLive(index).mirroredMixResult;
    EXPECT_EQ(a, c.expectedA);
    EXPECT_EQ(b, c.expectedB);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeMixEvaluateTable, ::testing::ValuesIn(evaluateCases),
                         [](const ::testing::TestParamInfo<EvaluateCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in the names
                             // of parameterized tests, so the spaces of the readable names are
                             // replaced.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST_F(FreeMixEvaluationTest, SwitchFadeTakesOneSecond)
{
    live(Master).output = 4000;
    const int index = addMix(Master, Slave);
    values(index).switchDelayPos = 10;
    for (int tick = 1; tick <= 25; ++tick) {
        evaluate(index);
        const int16_t fade = mixLive(index).switchFade;
        // With a delay of 10 the fade moves by 160 per tick, so it covers 0 to 4000 in 25 ticks.
        // The extra evaluation afterwards shows that it stops there and does not overshoot.
        ASSERT_EQ(fade, 160 * tick) << "tick " << tick;
    }
    evaluate(index);
    const int16_t fade = mixLive(index).switchFade;
    EXPECT_EQ(fade, 4000);
}

TEST_F(FreeMixEvaluationTest, SlaveLinkAddsOrSubtractsResult)
{
    live(Master).output = 2000;
    live(Master).mirroredOutput = 1000;
    const int add = addMix(Master, Slave);
    // The two bits starting at bit 3 select the slave link: 1 adds the result to the slave's
    // linked output, 2 subtracts it.
    values(add).options |= 1 << 3;
    const int subtract = addMix(Master, Slave);
    values(subtract).options |= 2 << 3;
    values(subtract).intensity = 50;
    live(Slave).linkedOutput = 100;
    evaluate(add);
    evaluate(subtract);
    const int32_t linked = live(Slave).linkedOutput;
    const int32_t linkedMirrored = live(Slave).linkedMirroredOutput;
    // Both mixes accumulate on the value already there: 100 plus 2000, minus 50 percent of 2000.
    // The mirrored side starts from 0 and follows the master's mirrored 1000 in the same way.
    EXPECT_EQ(linked, 100 + 2000 - 1000);
    EXPECT_EQ(linkedMirrored, 1000 - 500);
}

TEST_F(FreeMixEvaluationTest, MixWithoutSlaveKeepsLastResults)
{
    live(Master).output = 2000;
    const int index = addMix(Master, Slave);
    evaluate(index);
    // With no slave function to be found, evaluate leaves the live results untouched, so the
    // turned master does not show.
    mix(index).slaveId = FunctionId::GimbalPitch; // no such function
    live(Master).output = -2000;
    evaluate(index);
    const int16_t a = mixLive(index).mixResult;
    EXPECT_EQ(a, 2000);
}

struct ShareCase
{
    int count;
    int k;
    int16_t result;
    int32_t expected;
};

TEST_F(FreeMixEvaluationTest, ScaledInputBySideAndCount)
{
    const int index = addMix(Master, Slave);
    values(index).slaveOutput[0] = 50;
    values(index).slaveOutputNeg[0] = 100;
    values(index).slaveOutputNeg[1] = 25;
    values(index).slaveOutput[2] = 125;
    values(index).slaveOutputNeg[2] = 50;
    // A positive result takes its share from slaveOutput[k], a negative one from
    // slaveOutputNeg[k]: for k = 2, 4000 * 125 percent = 5000 and -2000 * 50 percent = -1000. With
    // a count of 1 the result passes unscaled despite the 50 stored for k = 0. An index k equal to
    // the count gives 0. Fractions are cut toward zero, so 166.5 becomes 166 and -166.5 becomes
    // -166.
    const ShareCase cases[] = {
        {2, 0, 2000, 1000}, {2, 0, -2000, -2000}, {1, 0, 2000, 2000}, {2, 1, -2000, -500},
        {2, 1, 0, 0},       {4, 4, 2000, 0},      {3, 2, 4000, 5000}, {3, 2, -2000, -1000},
        {3, 0, 333, 166},   {3, 2, -333, -166},
    };
    for (const ShareCase& c : cases) {
        mixLive(index).mixResult = c.result;
        EXPECT_EQ(values(index).scaledInput(mixLive(index), c.k, c.count, true), c.expected)
            << "count " << c.count << " k " << c.k << " result " << c.result;
    }
    mixLive(index).mirroredMixResult = -300;
    // The last argument chooses the side: true reads mixResult, false reads mirroredMixResult.
    EXPECT_EQ(values(index).scaledInput(mixLive(index), 0, 1, false), -300);
}

TEST_F(FreeMixEvaluationTest, FreeMixSumAddsTheSlavesMixes)
{
    const int first = addMix(Master, Slave);
    const int second = addMix(Master, Slave);
    const int other = addMix(Slave, Master);
    mixLive(first).mixResult = 1000;
    mixLive(second).mixResult = -300;
    mixLive(other).mixResult = 777;
    mixLive(first).mirroredMixResult = 5;
    FlightMode& mode = model.flightModes[0];
    // Only mixes whose slave is the given function count, 1000 - 300 = 700; the third mix runs the
    // other way and appears only in the sum for Master.
    EXPECT_EQ(model.freeMixSum(function(Slave), mode, 0, true), 700);
    EXPECT_EQ(model.freeMixSum(function(Slave), mode, 0, false), 5);
    EXPECT_EQ(model.freeMixSum(function(Master), mode, 0, true), 777);
}

TEST_F(FreeMixEvaluationTest, FreeMixSumSaturates)
{
    for (int i = 0; i < 10; ++i)
        mixLive(addMix(Master, Slave)).mixResult = 5000;
    // Ten times 5000 is 50000, more than an int16_t holds, so the sum has to be limited instead of
    // wrapping to a negative value.
    EXPECT_EQ(model.freeMixSum(function(Slave), model.flightModes[0], 0, true), INT16_MAX);
}

TEST_F(FreeMixEvaluationTest, AileronSlaveTakesDifferentialWithSDiff)
{
    model.modelType = Model::TypeAircraft;
    model.wingType = 1; // two aileron servos
    FlightMode& mode = model.flightModes[0];
    // Setting all four entries and both directions to 50 percent makes the expected value
    // independent of which entry a servo uses.
    for (int k = 0; k < 4; ++k) {
        mode.aileronDiffPos[k] = 50;
        mode.aileronDiffNeg[k] = 50;
    }
    const int index = addMix(Master, FunctionId::Ailerons);
    mixLive(index).mixResult = 2000;
    mixLive(index).mirroredMixResult = 2000;
    ModelFunction& ailerons = function(FunctionId::Ailerons);
    // The 50 percent differential halves the mix of 2000 on both sides. Once the option bit is
    // cleared below, the full 2000 comes through although the differential values are still set.
    EXPECT_EQ(model.freeMixSum(ailerons, mode, 0, true), 1000);
    EXPECT_EQ(model.freeMixSum(ailerons, mode, 0, false), 1000);
    values(index).options &= ~FunctionMix::OptionSlaveDifferential;
    EXPECT_EQ(model.freeMixSum(ailerons, mode, 0, true), 2000);
}

} // namespace
