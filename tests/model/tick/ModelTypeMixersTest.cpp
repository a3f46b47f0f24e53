/*
 * Checks how a model's type, wing and tail decide the number of outputs of a function and what
 * each servo receives. The mixer tests give functions fixed outputs, set the model and flight
 * mode, and run one output routine for one servo code; the live servo then holds the offset, trim
 * and trim mode it produced. Further tests layer differential, snap roll, throttle cut, idle, hold
 * and butterfly on top. The last group steps the snap roll itself through time, where each result
 * depends on the step before.
 */
#include "model/tick/ModelTypeMixers.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/MixerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FunctionId;

// --- Output counts ---

TEST(OutputCount, FollowsModelWingAndTailType)
{
    struct Case
    {
        int32_t type;
        int32_t wing;
        int32_t tail;
        int16_t id;
        int expected;
    };
    // Types outside the known range give 0, as wing 7 and tail 5 do. A multicopter ignores wing
    // and tail and keeps one output. With tail 4 the elevator has as many outputs as the ailerons
    // of that wing, 4 on wing 6. The governor has none until its option is set.
    const Case cases[] = {
        {Model::TypeAircraft, 0, 0, Ailerons, 1},    {Model::TypeAircraft, 1, 0, Ailerons, 2},
        {Model::TypeAircraft, 5, 0, Ailerons, 2},    {Model::TypeAircraft, 4, 0, Ailerons, 4},
        {Model::TypeAircraft, 6, 0, Ailerons, 4},    {Model::TypeAircraft, 7, 0, Ailerons, 0},
        {Model::TypeMulticopter, 4, 0, Ailerons, 1}, {Model::TypeAircraft, 0, 0, Elevator, 1},
        {Model::TypeAircraft, 0, 1, Elevator, 2},    {Model::TypeAircraft, 0, 3, Elevator, 2},
        {Model::TypeAircraft, 6, 4, Elevator, 4},    {Model::TypeMulticopter, 0, 1, Elevator, 1},
        {Model::TypeAircraft, 0, 5, Elevator, 0},    {Model::TypeAircraft, 0, 0, Rudder, 1},
        {Model::TypeAircraft, 0, 1, Rudder, 2},      {Model::TypeAircraft, 0, 3, Rudder, 2},
        {Model::TypeAircraft, 0, 4, Rudder, 1},      {Model::TypeAircraft, 0, 5, Rudder, 0},
        {Model::TypeAircraft, 1, 0, Flaps, 0},       {Model::TypeAircraft, 2, 0, Flaps, 1},
        {Model::TypeAircraft, 4, 0, Flaps, 2},       {Model::TypeAircraft, 6, 0, Flaps, 4},
        {Model::TypeAircraft, 0, 0, Governor, 0},    {Model::TypeAircraft, 0, 0, 20, 1},
        {Model::TypeAircraft, 0, 0, Collective, 1},
    };
    for (const Case& c : cases) {
        // A fresh model for each row keeps settings from leaking into the next one.
        auto model = std::make_unique<Model>();
        model->modelType = c.type;
        model->wingType = c.wing;
        model->tailType = c.tail;
        EXPECT_EQ(model->outputCount(c.id), c.expected)
            << "type " << c.type << " wing " << c.wing << " tail " << c.tail << " id " << c.id;
    }
}

TEST(OutputCount, CountsFromSettingsAndIdRange)
{
    auto model = std::make_unique<Model>();
    model->motorCount = 3;
    model->airbrakeServoCount = 2;
    model->gearServoCount = 4;
    {
        // The edit object covers the option change only; its scope ends before the counts are
        // read.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGovernor, true);
    }
    EXPECT_EQ(model->outputCount(Throttle), 3);
    EXPECT_EQ(model->outputCount(Airbrake), 2);
    EXPECT_EQ(model->outputCount(Gear), 4);
    EXPECT_EQ(model->outputCount(Governor), 1);
    // Ids 0 and 43 lie outside the range of functions and give 0 instead of reading past it.
    EXPECT_EQ(model->functionOutputCount(0), 0);
    EXPECT_EQ(model->functionOutputCount(43), 0);
    EXPECT_EQ(model->functionOutputCount(Throttle), 3);
}

TEST(OutputPosition, CodesWithinTheirFunction)
{
    // The position is the code minus the first code of its function: rudder starts at 265, so 266
    // gives 1, and elevator at 267, so 270 gives 3. A code with no such group, such as 1, gives 0.
    EXPECT_EQ(outputPosition(257), 0);
    EXPECT_EQ(outputPosition(260), 3);
    EXPECT_EQ(outputPosition(266), 1);
    EXPECT_EQ(outputPosition(270), 3);
    EXPECT_EQ(outputPosition(284), 3);
    EXPECT_EQ(outputPosition(288), 0);
    EXPECT_EQ(outputPosition(1), 0);
}

// --- Servo contributions of each wing and tail type ---

class TypeMixers : public MixerFixture
{
protected:
    // Every function the table uses, with distinct outputs. Ailerons and
    // rudder mirror by negation, the others repeat their output.
    void addFunctions()
    {
        // The different amounts make it visible which function contributed to a servo. The
        // mirrored value matters as much as the output, because the servos of the other side are
        // built from it.
        function(Ailerons, 1000, -1000);
        function(Elevator, 2000, 2000);
        function(Rudder, 600, -600);
        function(Throttle, 1200, 1200);
        function(Airbrake, 500, 500);
        function(Flaps, 800, 800);
        function(Gear, 300, 300);
        function(14, 700, 700);
    }
};

TEST_F(TypeMixers, EachWingAndTailTypeGivesItsServosTheirShare)
{
    struct Case
    {
        int32_t wing;
        int32_t tail;
        Routine routine;
        int16_t id;
        int16_t code;
        int16_t expected;
    };
    // The other side negates the mirrored value: ailerons give -(-1000) = 1000, while flaps, which
    // repeat their output, give -800. In the elevon rows the elevator half is added on one side
    // and subtracted on the other: 500 + 1000 = 1500 and 500 - 1000 = -500. The V-tail rows come
    // to 700 and -1300, the ailevator rows to 1500 and -500.
    const Case cases[] = {
        // Ailerons: first side the output, other side -mirrored.
        {1, 0, &Model::aileronOutput, Ailerons, 257, 1000},
        {1, 0, &Model::aileronOutput, Ailerons, 258, 1000},
        {0, 0, &Model::aileronOutput, Ailerons, 257, 1000},
        {4, 0, &Model::aileronOutput, Ailerons, 258, 1000},
        {4, 0, &Model::aileronOutput, Ailerons, 259, 1000},
        // Elevon: half the aileron value plus half the elevator.
        {1, 4, &Model::aileronOutput, Ailerons, 257, 1500},
        {1, 4, &Model::aileronOutput, Ailerons, 258, -500},
        // Elevator: plain, V-tail (rudder mixed in) and ailevator.
        {0, 0, &Model::elevatorOutput, Elevator, 267, 2000},
        {0, 3, &Model::elevatorOutput, Elevator, 268, -2000},
        {0, 1, &Model::elevatorOutput, Elevator, 267, (2000 * 50 - 50 * 600) / 100},
        {0, 1, &Model::elevatorOutput, Elevator, 268, -(2000 * 50 - 50 * -600) / 100},
        {0, 2, &Model::elevatorOutput, Elevator, 267, (2000 * 50 + 50 * 1000) / 100},
        {0, 2, &Model::elevatorOutput, Elevator, 268, -(2000 * 50 + 50 * -1000) / 100},
        // Rudder pair.
        {0, 3, &Model::rudderOutput, Rudder, 265, 600},
        {0, 3, &Model::rudderOutput, Rudder, 266, 600},
        // Flaps: two flaps split 261 | 262, four flaps 261, 262 | 263, 264.
        {3, 0, &Model::flapOutput, Flaps, 261, 800},
        {3, 0, &Model::flapOutput, Flaps, 262, -800},
        {5, 0, &Model::flapOutput, Flaps, 262, 800},
        {5, 0, &Model::flapOutput, Flaps, 263, -800},
        // Airbrake pair, gear, a user function, one engine.
        {0, 0, &Model::airbrakeOutput, Airbrake, 279, 500},
        {0, 0, &Model::airbrakeOutput, Airbrake, 280, -500},
        {0, 0, &Model::gearOutput, Gear, 276, 300},
        {0, 0, &Model::singleOutput, 14, 288, 700},
        {0, 0, &Model::throttleOutput, Throttle, 271, 1200},
    };
    addFunctions();
    for (const Case& c : cases) {
        model->wingType = c.wing;
        model->tailType = c.tail;
        EXPECT_EQ(run(c.routine, c.id, c.code), c.expected)
            << "wing " << c.wing << " tail " << c.tail << " code " << c.code;
    }
}

TEST_F(TypeMixers, ElevonWithoutElevatorFunctionHalvesTheAilerons)
{
    function(Ailerons, 1000, -1000);
    model->wingType = 4;
    model->tailType = TailType::Elevon;
    // The missing elevator counts as 0 but the ailerons are still halved, so 1000 gives 500 on
    // both sides.
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 257), 500);
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 260), 500);
}

TEST_F(TypeMixers, DifferentialScalesOneSideOfEachServo)
{
    model->wingType = 1;
    // A value of 50 halves one direction of travel per servo: the negative one on 257 and the
    // positive one on 258. The ailerons are therefore run with both signs.
    mode().aileronDiffPos[0] = 50;
    mode().aileronDiffPos[1] = 50;
    function(Ailerons, -1000, 1000);
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 257), -500);
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 258), -1000);
    function(Ailerons, 1000, -1000);
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 257), 1000);
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 258), 500);
}

TEST_F(TypeMixers, DifferentialFactorFollowsSwitchBrakeAndLimits)
{
    struct Case
    {
        int8_t positive;
        int8_t diffValue;
        int32_t switchValue;
        int16_t brake;
        int8_t brakeDiff;
        int32_t a;
        int k;
        int side;
        int32_t expected;
    };
    // The switch value is a percentage added for one sign and taken off for the other: 100 + 20
    // turns -1000 into -1200, and 100 - 20 turns 1000 into 800. 125 + 20 is cut to 125, giving
    // -1250. Index k runs from 0 to 3, so 4 gives 0.
    const Case cases[] = {
        {100, 0, 0, 0, 0, 1000, 0, 1, 1000},       // unchanged
        {100, 20, 4000, 0, 0, -1000, 0, 0, -1200}, // switch widens the positive side
        {100, 20, 4000, 0, 0, 1000, 0, 0, 800},    // and narrows the negative side
        {125, 20, 4000, 0, 0, -1000, 0, 0, -1250}, // factor limited to 125 %
        {100, 0, 0, 4000, 10, -1000, 0, 0, -1100}, // brake differential adds 10 %
        {100, 0, 0, 0, 0, 1000, 4, 1, 0},          // no fifth output
    };
    for (const Case& c : cases) {
        mode().aileronDiffPos[0] = c.positive;
        mode().aileronDiffValue = c.diffValue;
        // The switch reads input slot 0, so the row's switchValue decides whether aileronDiffValue
        // acts.
        mode().aileronDiffSwitch = MixerInputs::source(0);
        inputs.values[0] = c.switchValue;
        model->runtime.brakeValue = c.brake;
        mode().brakeDiff[0] = c.brakeDiff;
        EXPECT_EQ(aileronDifferential(*model, mode(), c.a, c.k, c.side), c.expected)
            << c.a << " side " << c.side;
    }
}

TEST_F(TypeMixers, OffsetAndTrimChangeSignOnTheOtherSide)
{
    model->wingType = 1;
    function(Ailerons, 0, 0);
    DigitalTrim& trim = mode().digitalTrims[0];
    trim.functionId = Ailerons;
    trim.value = 10; // 200 on the control scale
    // Index 1 belongs to the second aileron servo, so 257 keeps an offset of 0. The offset has the
    // scale of the trim, 20 per step: 5 becomes 100, and it is negated on the other side.
    mode().functionSpecs[static_cast<uint16_t>(model->functionIndex(Ailerons))].phTrim[1] = 5;

    run(&Model::aileronOutput, Ailerons, 257);
    EXPECT_EQ(int16_t(liveServo().offsetSum), 0);
    EXPECT_EQ(int16_t(liveServo().trimSum), 200);
    run(&Model::aileronOutput, Ailerons, 258);
    EXPECT_EQ(int16_t(liveServo().offsetSum), -100);
    EXPECT_EQ(int16_t(liveServo().trimSum), 200); // the reversed trim, negated
}

TEST_F(TypeMixers, SnapRollAddsToAileronsElevatorAndRudder)
{
    addFunctions();
    model->wingType = 1;
    // Direction and value are set by hand, so the mix is tested without stepping the snap roll
    // through its delays.
    model->runtime.snapRollDirection = 1; // Ail 100, Elev 100, Rud -100
    model->runtime.snapRollValue = 2000;
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 257), 1000 + 2000);
    EXPECT_EQ(run(&Model::elevatorOutput, Elevator, 267), 2000 + 2000);
    EXPECT_EQ(run(&Model::rudderOutput, Rudder, 265), 600 - 2000);
    // The second rudder is on the other side but moves the same way as the first: the snap part is
    // -2000 on both.
    EXPECT_EQ(run(&Model::rudderOutput, Rudder, 266), -2000 + 600);
}

// --- Throttle ---

TEST_F(TypeMixers, EnginesTakeFirstOrMirroredFreeMixValues)
{
    function(Throttle, 1000, 1000);
    function(Elevator, 0, 0);
    model->motorCount = 2;
    // The mix must land at index 0, since its results are written to that runtime entry next.
    ASSERT_EQ(model->addMix(Elevator, Throttle, false, FunctionMix()), 0);
    model->runtime.freeMixes[0].mixResult = 400;
    // The first engine adds the plain result, 1000 + 400, and the second the mirrored one, 1000 -
    // 300.
    model->runtime.freeMixes[0].mirroredMixResult = -300;
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 271), 1400);
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 272), 700);
}

TEST_F(TypeMixers, ThrottleWithoutTrimUsesThrottleLowMode)
{
    function(Throttle, 1000, 1000);
    run(&Model::throttleOutput, Throttle, 271);
    EXPECT_EQ(int32_t(liveServo().trimMode), 2);
}

TEST_F(TypeMixers, ThrottleCutSetsEveryEngineToTheCutValue)
{
    function(Throttle, 1000, 1000);
    model->motorCount = 2;
    DigitalTrim& trim = mode().digitalTrims[0];
    trim.functionId = Throttle;
    // A trim of 10 would add 200. The cut has to drop it, otherwise the engine would not stay at
    // the cut value.
    trim.value = 10;
    model->throttleCutSwitch = MixerInputs::source(0);
    model->throttleCutValue = -3600;
    inputs.values[0] = 4000;
    for (int16_t code : {271, 272}) {
        EXPECT_EQ(run(&Model::throttleOutput, Throttle, code), -3600) << code;
        EXPECT_EQ(int16_t(liveServo().trimSum), 0);
        EXPECT_EQ(int16_t(liveServo().offsetSum), 0);
    }
    inputs.values[0] = -4000;
    run(&Model::throttleOutput, Throttle, 271);
    // The trim returns with the switch off, so the cut suppresses it without changing the stored
    // value.
    EXPECT_EQ(int16_t(liveServo().trimSum), 200);
}

TEST_F(TypeMixers, ThrottleIdleRaisesTheTrimSum)
{
    function(Throttle, 0, 0);
    model->throttleIdleSwitch = MixerInputs::source(1);
    // Idle is a percentage on the control scale: 5 * 40 = 200.
    model->throttleIdleValue = 5;
    inputs.values[1] = 4000;
    run(&Model::throttleOutput, Throttle, 271);
    EXPECT_EQ(int16_t(liveServo().trimSum), 200);

    // A general model whose motor runs both ways has no idle and no cut.
    model->modelType = Model::TypeGeneral;
    model->modelFlags &= static_cast<uint16_t>(~Model::FlagSingleMotorDirection);
    // Slot 1 is still on, so the cut and the idle switch are both active here and both have to be
    // ignored.
    model->throttleCutSwitch = MixerInputs::source(1);
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 271), 0);
    EXPECT_EQ(int16_t(liveServo().trimSum), 0);
}

TEST_F(TypeMixers, EngineHoldKeepsTheServoOutput)
{
    function(Throttle, 1000, 1000);
    // This run comes before the flag is set because it gives the servo the 1000 that is then held.
    // Afterwards -3000 from the function has no effect.
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 271), 1000);
    model->modelFlags |= Model::FlagEngineHold;
    function(Throttle, -3000, -3000);
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 271), 1000);
}

TEST_F(TypeMixers, HelicopterEngineIsCutToTheThrottleLimit)
{
    model->modelType = Model::TypeHelicopter;
    function(Throttle, 3000, 3000);
    mode().brakeSwitch = MixerInputs::source(2);
    mode().typeBlock.throttleLimit.rangePos = 100;
    mode().typeBlock.throttleLimit.rangeNeg = 0;
    // The limit control in the middle gives the level halfway between 0 and 100 percent, 2000,
    // which cuts the 3000.
    model->runtime.throttleLimitValue = 0;
    EXPECT_EQ(run(&Model::throttleOutput, Throttle, 271), 2000);
}

TEST_F(TypeMixers, ButterflyMovesAileronFlapAndElevatorServos)
{
    addFunctions();
    model->wingType = 3;
    // The brake is fully applied, so each entry acts with its whole percentage: 25 gives 1000 and
    // 10 gives 400.
    model->runtime.brakeValue = 4000;
    mode().typeBlock.brakeMix[0] = 25; // +1000 on aileron 1
    mode().typeBlock.brakeMix[1] = 25;
    mode().typeBlock.brakeMix[4] = 10; // +400 on flap 1
    mode().typeBlock.brakeMix[5] = 10;
    mode().typeBlock.brakeMix[8] = -5; // -200 on the elevator
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 257), 2000);
    // Butterfly moves the two aileron servos in opposite directions, so the second one goes from
    // 1000 to 0 while the first reaches 2000.
    EXPECT_EQ(run(&Model::aileronOutput, Ailerons, 258), 1000 - 1000);
    EXPECT_EQ(run(&Model::flapOutput, Flaps, 261), 1200);
    EXPECT_EQ(run(&Model::flapOutput, Flaps, 262), -1200);
    EXPECT_EQ(run(&Model::elevatorOutput, Elevator, 267), 1800);
}

TEST_F(TypeMixers, SingleOutputOfAnotherIdGetsZero)
{
    function(HeliRoll, 1500, 1500);
    // The function has an output of 1500, yet the routine passes on nothing for this id, unlike
    // the user function in the table above.
    EXPECT_EQ(run(&Model::singleOutput, HeliRoll, 8), 0);
}

// --- Snap roll ---

class SnapRollStep : public MixerFixture
{
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        ::SnapRoll& snap = mode().snapRoll;
        // In single mode the direction switches are enough; master mode also needs the master
        // switch.
        snap.mode = ::SnapRoll::ModeSingle;
        snap.switches[0] = MixerInputs::source(0);
        snap.switches[1] = MixerInputs::source(1);
        // The delays belong to a direction and count tenths of a second for the full travel of
        // 8000. Different values show which direction drives a step: 160 up and 320 down for
        // direction 0, 80 up for direction 1.
        snap.delayPos[0] = 10;
        snap.delayNeg[0] = 5;
        snap.delayPos[1] = 20;
        // Both switches start off, so a snap begins when a test turns one on.
        inputs.values[0] = -4000;
        inputs.values[1] = -4000;
    }
    int16_t step()
    {
        // One call is one 20 ms tick; value and direction stay in the runtime for the next call.
        model->updateSnapRoll(mode(), 20);
        return model->runtime.snapRollValue;
    }
};

TEST_F(SnapRollStep, NewDirectionTakesOverOnceTheRunningSnapIsBack)
{
    inputs.values[0] = 4000;
    EXPECT_EQ(step(), 160); // 8000 in 1 s
    EXPECT_EQ(step(), 320);
    inputs.values[1] = 4000; // direction 0 still wins the search
    EXPECT_EQ(step(), 480);
    inputs.values[0] = -4000;
    EXPECT_EQ(step(), 160); // falls with DelN of direction 0 (320 per tick)
    // 160 is less than a step of 320, so the value stops at 0. The direction stays 0 in this tick
    // and changes in the next, which keeps a running snap from switching its servo mix midway.
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(model->runtime.snapRollDirection, 0);
    EXPECT_EQ(step(), 0); // the direction changes now
    EXPECT_EQ(model->runtime.snapRollDirection, 1);
    EXPECT_EQ(step(), 80); // rises with DelP of direction 1
}

TEST_F(SnapRollStep, MasterModeNeedsTheMasterSwitch)
{
    mode().snapRoll.mode = ::SnapRoll::ModeMaster;
    // With no rising delay the snap reaches 4000 in one step, so a single call shows whether it
    // was allowed.
    mode().snapRoll.delayPos[0] = 0;
    inputs.values[0] = 4000;
    // Without a master switch assigned the direction switch alone has no effect.
    EXPECT_EQ(step(), 0);
    mode().snapRoll.masterSwitch = MixerInputs::source(2);
    inputs.values[2] = 4000;
    EXPECT_EQ(step(), 4000);
}

TEST_F(SnapRollStep, OnlyAeroplanesWithASuitableTailSnap)
{
    mode().snapRoll.delayPos[0] = 0;
    inputs.values[0] = 4000;
    struct Case
    {
        int32_t type;
        int32_t tail;
        int16_t expected;
    };
    // Tails 0, 2 and 3 allow a snap on an aeroplane; the V-tail 1 and the elevon tail 4 do not,
    // and a helicopter never snaps.
    const Case cases[] = {
        {Model::TypeAircraft, 0, 4000}, {Model::TypeAircraft, 2, 4000},
        {Model::TypeAircraft, 3, 4000}, {Model::TypeAircraft, 1, 0},
        {Model::TypeAircraft, 4, 0},    {Model::TypeHelicopter, 0, 0},
    };
    for (const Case& c : cases) {
        model->modelType = c.type;
        model->tailType = c.tail;
        // Starting from 1234 shows that an unsuitable model clears a leftover value instead of
        // merely not changing it.
        model->runtime.snapRollValue = 1234;
        EXPECT_EQ(step(), c.expected) << c.type << " tail " << c.tail;
    }
}

} // namespace
